// The temporary files the check looks up, shares and opens, in a folder of its own in the
// user's temporary folder: three small images to step through and a text file that the
// neighbours' filter leaves out, and two text files to share.
#pragma once

#include <string>

namespace quillon::field_check {

struct ScratchFiles {
  bool made = false;
  std::wstring folder;  // no backslash at its end
  std::wstring firstImage;
  std::wstring sharedFiles[2];
};

// The folder and its files, or made false (folder names where it was tried).
ScratchFiles MakeScratchFiles();

// Removes what MakeScratchFiles made, as far as nothing holds it open; whether all went.
bool RemoveScratchFiles(const ScratchFiles& files);

}  // namespace quillon::field_check
