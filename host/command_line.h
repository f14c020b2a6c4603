// The host's command line:
//   quillon-host share [--title T] [--description D] [--raw-list L] [--json] [PATH ...]
//   quillon-host view  [--filter F] [--json] PATH
//   quillon-host --help | --version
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

// What the command line asks for: an export call, or the program's usage or version.
enum class Asked { Export, Help, Version };

struct ParsedCommandLine {
  Asked asked = Asked::Export;
  std::optional<Request> request;  // for an export call, when the line is well formed
  std::string usageError;          // one line, set when an export call's request is absent
};

// Turns a host path beginning with '/' into its Windows form.
using WindowsPathOf = std::function<std::u16string(std::string_view hostPath)>;

// arguments without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const WindowsPathOf& windowsPathOf);

// The paths joined by single spaces, a path that holds a space in double quotes.
std::u16string JoinPathList(const std::vector<std::u16string>& paths);

// One line, after a usage error.
inline constexpr char Usage[] =
    "usage: quillon-host share [--title T] [--description D] [--raw-list L] [--json] [PATH ...] | "
    "quillon-host view [--filter F] [--json] PATH";

// What --help writes.
inline constexpr char Help[] =
    "usage: quillon-host share [--title T] [--description D] [--raw-list L] [--json] [PATH ...]\n"
    "       quillon-host view [--filter F] [--json] PATH\n"
    "       quillon-host --help | --version\n"
    "\n"
    "Loads the Quillon library as a file manager does, calls one of its exports with a window\n"
    "of its own, waits until the library has finished, and reports what the platform received.\n"
    "\n"
    "  share             ShareThisList: the PATHs, joined by spaces (a PATH that holds a space\n"
    "                    in double quotes), to the share sheet\n"
    "  view              LaunchImageViewer: PATH opened with its neighbouring files\n"
    "  --title T         the share's title\n"
    "  --description D   the share's description\n"
    "  --raw-list L      the path list passed unchanged, in place of PATHs\n"
    "  --filter F        the viewer's filter, unchanged: '\".jpg\" OR \".png\"' or a search filter\n"
    "  --json            the report as one JSON object instead of text for people\n"
    "  --                every later argument is a PATH\n"
    "  -h, --help        this text\n"
    "  --version         the program's version\n"
    "\n"
    "A PATH beginning with / is turned into its Windows form (/home/a/b.txt is Z:\\home\\a\\b.txt).\n"
    "Exit status: 0 when the export was called, whatever it returned; 1 when the library\n"
    "could not be loaded; 2 for a usage error.\n";

}  // namespace quillon::host
