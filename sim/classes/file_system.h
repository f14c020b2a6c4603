// The file-system seam of the storage classes: natively over the mount table and POSIX,
// in the provider DLL over the Win32 file functions.
#pragma once

#include <string>
#include <vector>

#include "sim/classes/paths.h"

namespace quillon::sim::classes {

enum class EntryKind { Missing, File, Folder };

struct FoundItem {
  EntryKind kind = EntryKind::Missing;
  std::vector<std::u16string> names;  // the components as the file system spells them
};

// What is at path, matched case-insensitively.
FoundItem LookAt(const WindowsPath& path);

struct FolderEntry {
  std::u16string name;
  EntryKind kind;
};
// The entries of the folder at path; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const WindowsPath& path);

}  // namespace quillon::sim::classes
