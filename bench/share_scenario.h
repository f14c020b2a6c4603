// A folder of N real files mounted as C:, the path list that names them all, and the
// simulated runtime set to complete every operation inline, as the share benchmarks and
// the share profile use them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/abi/storage.h"

namespace quillon::bench {

class ShareScenario {
 public:
  // The scenario of this many entries, its files created at the first request and removed
  // at exit (the repetitions of a benchmark share them).
  static const ShareScenario& Of(long entries);

  explicit ShareScenario(long entries);
  ~ShareScenario();
  ShareScenario(const ShareScenario&) = delete;
  ShareScenario& operator=(const ShareScenario&) = delete;

  // Resets the simulation, installs its classes, mounts the files and lets every operation
  // complete inline.
  void Ready() const;

  const std::u16string& PathList() const { return list_; }
  const std::u16string& FolderPath() const { return folderPath_; }
  const std::vector<std::u16string>& Names() const { return names_; }

 private:
  std::filesystem::path root_;
  std::u16string list_;
  std::u16string folderPath_;
  std::vector<std::u16string> names_;
};

// Drops what the simulation noted of earlier shares, the record of their sheets and the
// journal of their calls, between measured shares: the journal would otherwise grow by
// every call of every share and reallocate in the middle of one.
void ForgetEarlierShares();

}  // namespace quillon::bench
