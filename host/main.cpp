// quillon-host: loads the library as a file manager does, calls one export with what the
// command line gives, waits for the library to finish, and reports what the platform saw.
#include <cstdio>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/library.h"
#include "host/report.h"

namespace {

// Also for --help and --version, which call nothing.
constexpr int ExportCalled = 0;
constexpr int LibraryMissing = 1;
constexpr int UsageMistake = 2;

}  // namespace

int main(int argc, char** argv) {
  const quillon::host::ParsedCommandLine parsed =
      quillon::host::ParseCommandLine(quillon::host::ProgramArguments(argc, argv), quillon::host::WindowsFormOf);
  if (parsed.asked == quillon::host::Asked::Help) {
    quillon::host::WriteReport(quillon::host::Help);
    return ExportCalled;
  }
  if (parsed.asked == quillon::host::Asked::Version) {
    quillon::host::WriteReport(std::string("quillon-host ") + QUILLON_VERSION + "\n");
    return ExportCalled;
  }
  if (!parsed.request) {
    std::fprintf(stderr, "quillon-host: %s; %s\n", parsed.usageError.c_str(), quillon::host::Usage);
    return UsageMistake;
  }
  const quillon::host::Request& request = *parsed.request;

  quillon::host::Library library;
  if (!library.Failure().empty()) {
    std::fprintf(stderr, "quillon-host: cannot load the library: %s\n", library.Failure().c_str());
    return LibraryMissing;
  }

  quillon::host::Outcome outcome;
  if (request.command == quillon::host::Command::Share) {
    outcome.exportName = "ShareThisList";
    outcome.result = library.ShareThisList(request.pathList, request.title, request.description);
  } else {
    outcome.exportName = "LaunchImageViewer";
    outcome.result = library.LaunchImageViewer(request.file, request.filter);
  }
  const std::string unseen = library.WaitAndObserve(outcome);
  if (!unseen.empty()) std::fprintf(stderr, "quillon-host: %s\n", unseen.c_str());

  quillon::host::WriteReport(request.json ? quillon::host::JsonReport(outcome) : quillon::host::PeopleReport(outcome));
  return ExportCalled;
}
