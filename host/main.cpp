// quillon-host: loads the library as a file manager does, calls one export with what the
// command line gives, waits for the library to finish, and reports what the platform saw.
#include <cstdio>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/library.h"
#include "host/report.h"
#include "sim/control.h"

namespace {

// The host's own window; the simulated platform takes any handle.
const HWND HostWindow = reinterpret_cast<HWND>(0x10010);

constexpr int ExportCalled = 0;
constexpr int LibraryMissing = 1;
constexpr int UsageMistake = 2;

// Not built yet: the library starts nothing that outlives its call until the share walk
// and the launch chain exist; then this waits for the simulated platform to go idle.
void WaitUntilLibraryIsIdle() {}

host::Outcome Observe(std::string exportName, int result) {
  host::Outcome outcome{std::move(exportName), result, {}, sim::DebugOutput()};
  for (const sim::PostedMessage& posted : sim::PostedMessages()) {
    outcome.messages.push_back({reinterpret_cast<std::uintptr_t>(posted.window), posted.message,
                                static_cast<std::uintptr_t>(posted.wParam), static_cast<std::intptr_t>(posted.lParam)});
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const host::ParsedCommandLine parsed =
      host::ParseCommandLine(arguments, [](std::string_view path) { return sim::WindowsPath(path); });
  if (!parsed.request) {
    std::fprintf(stderr, "quillon-host: %s; %s\n", parsed.usageError.c_str(), host::Usage);
    return UsageMistake;
  }
  const host::Request& request = *parsed.request;

  host::Library library(QUILLON_LIBRARY_PATH);
  if (!library.Failure().empty()) {
    std::fprintf(stderr, "quillon-host: cannot load the library: %s\n", library.Failure().c_str());
    return LibraryMissing;
  }

  host::Outcome outcome;
  if (request.command == host::Command::Share) {
    const int result =
        library.ShareThisList(HostWindow, request.pathList.c_str(), request.title.c_str(), request.description.c_str());
    WaitUntilLibraryIsIdle();
    outcome = Observe("ShareThisList", result);
  } else {
    const int result =
        library.LaunchImageViewer(HostWindow, request.file.c_str(), request.filter ? request.filter->c_str() : nullptr);
    WaitUntilLibraryIsIdle();
    outcome = Observe("LaunchImageViewer", result);
  }

  const std::string report = request.json ? host::JsonReport(outcome) : host::PeopleReport(outcome);
  std::fputs(report.c_str(), stdout);
  return ExportCalled;
}
