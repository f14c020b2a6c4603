// The host's command line:
//   quillon-host share [--title T] [--description D] [--raw-list L] [--json] [PATH ...]
//   quillon-host view  [--filter F] [--json] PATH
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::host {

enum class Command { Share, View };

struct Request {
  Command command = Command::Share;
  bool json = false;
  // share
  std::u16string pathList;
  std::u16string title;
  std::u16string description;
  // view
  std::u16string file;
  std::optional<std::u16string> filter;  // absent unless --filter is given
};

struct ParsedCommandLine {
  std::optional<Request> request;
  std::string usageError;  // one line, set when request is absent
};

// Turns a host path beginning with '/' into its Windows form.
using WindowsPathOf = std::function<std::u16string(std::string_view hostPath)>;

// arguments without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const WindowsPathOf& windowsPathOf);

// The paths joined by single spaces, a path that holds a space in double quotes.
std::u16string JoinPathList(const std::vector<std::u16string>& paths);

inline constexpr char Usage[] =
    "usage: quillon-host share [--title T] [--description D] [--raw-list L] [--json] [PATH ...] | "
    "quillon-host view [--filter F] [--json] PATH";

}  // namespace quillon::host
