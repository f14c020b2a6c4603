/*
 * Turns the program's arguments into either a complete request or a one-line usage error, with
 * help and version as separate answers. The first argument picks the command, and one
 * left-to-right pass then sorts the rest into options and paths. The checks that need the whole
 * line come last, and a share's paths are joined there into one list.
 */
#include "host/command_line.h"

#include "sim/core/text.h"

namespace quillon::host {

namespace {

// Export without a request is how the caller recognises a usage error.
ParsedCommandLine UsageError(std::string problem) { return {Asked::Export, std::nullopt, std::move(problem)}; }

ParsedCommandLine Asking(Asked asked) { return {asked, std::nullopt, {}}; }

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

std::u16string JoinPathList(const std::vector<std::u16string>& paths) {
  std::u16string list;
  for (const std::u16string& path : paths) {
    if (!list.empty()) list += u' ';
    if (path.find(u' ') != std::u16string::npos) {
      // C:\a.txt and C:\b c.txt become C:\a.txt "C:\b c.txt".
      list += u'"' + path + u'"';
    } else {
      list += path;
    }
  }
  return list;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const WindowsPathOf& windowsPathOf) {
  if (arguments.empty()) return UsageError("no command given");
  if (IsHelp(arguments[0])) return Asking(Asked::Help);
  if (arguments[0] == "--version") return Asking(Asked::Version);
  Request request;
  if (arguments[0] == "share") {
    request.command = Command::Share;
  } else if (arguments[0] == "view") {
    request.command = Command::View;
  } else {
    return UsageError("unknown command '" + arguments[0] + "'");
  }
  const bool share = request.command == Command::Share;

  std::optional<std::u16string> rawList;
  std::vector<std::u16string> paths;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as paths; indexing an empty string at 0 reads its
    // terminator, so it goes to Utf16.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      paths.push_back(argument[0] == '/' ? windowsPathOf(argument) : sim::Utf16(argument));
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--json") {
      request.json = true;
      continue;
    }
    // Returns at once, so a mistake further right goes unreported, while one further left has
    // already won.
    if (IsHelp(argument)) return Asking(Asked::Help);
    if (argument == "--version") return Asking(Asked::Version);
    std::u16string* target = nullptr;
    if (share && argument == "--title") target = &request.title;
    if (share && argument == "--description") target = &request.description;
    // emplace marks the list as given even when its value is empty; a repeated option starts
    // afresh, so the last one wins.
    if (share && argument == "--raw-list") target = &rawList.emplace();
    if (!share && argument == "--filter") target = &request.filter.emplace();
    if (target == nullptr) return UsageError("unknown option '" + argument + "' for " + arguments[0]);
    // The next argument is taken whatever it looks like: --title --json sets the title to
    // "--json".
    if (i + 1 == arguments.size()) return UsageError("option '" + argument + "' needs a value");
    *target = sim::Utf16(arguments[++i]);
  }

  if (share) {
    if (rawList && !paths.empty()) return UsageError("--raw-list and PATHs exclude each other");
    request.pathList = rawList ? *rawList : JoinPathList(paths);
  } else {
    if (paths.size() != 1) return UsageError("view takes exactly one PATH");
    request.file = paths[0];
  }
  return {Asked::Export, std::move(request), {}};
}

}  // namespace quillon::host
