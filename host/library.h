// The library loaded the way a file manager loads it: the module mapped and its process
// attach notified, its two exports found by name, and at the end of the process the
// detach that tells it the process is ending.
#pragma once

#include <string>

#include "boundary/exports.h"

namespace host {

class Library {
 public:
  explicit Library(const std::string& path);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Empty when loaded, else why not.
  const std::string& Failure() const { return failure_; }

  ShareThisListFunction ShareThisList = nullptr;
  LaunchImageViewerFunction LaunchImageViewer = nullptr;

 private:
  void* handle_ = nullptr;
  DllMainFunction dllMain_ = nullptr;
  std::string failure_;
};

}  // namespace host
