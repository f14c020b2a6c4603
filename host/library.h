// The library loaded the way a file manager loads it, with the platform it meets: the
// module mapped and attached, its two exports, a window of the host's own, what the
// platform received, and at the end the module freed. One implementation per build: natively over the simulated
// runtime, on Windows over the real one, with the simulated classes of the provider DLL.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/report.h"

namespace quillon::host {

class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Empty when loaded, else why not.
  const std::string& Failure() const { return failure_; }

  // The exports, called with the host's window.
  int ShareThisList(const std::u16string& pathList, const std::u16string& title, const std::u16string& description);
  int LaunchImageViewer(const std::u16string& file, const std::optional<std::u16string>& filter);

  // Waits until the library has nothing outstanding and every share sheet shown has read
  // its items, then fills in what the platform received. Empty, or what could not be seen.
  std::string WaitAndObserve(Outcome& outcome);

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
  std::string failure_;
};

// The program's arguments as UTF-8, its name left out.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The Windows form of a host path beginning with '/' ("/a/b" is "Z:\a\b").
std::u16string WindowsFormOf(std::string_view hostPath);

// Writes the report to standard output byte for byte.
void WriteReport(const std::string& report);

}  // namespace quillon::host
