// The host's command line: what reaches the exports, and what is a usage error.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/native_control.h"

namespace {

using quillon::host::Command;

// Each test feeds Parse an argument list that starts at the command word, with no program name,
// and inspects the request, the asked value and the usage error that come back. Parse passes
// ParseCommandLine a path converter backed by the control runtime, so host paths such as
// /srv/a.png come out as Z:\srv\a.png. Tests that check converted paths therefore reset that
// runtime first.
quillon::host::ParsedCommandLine Parse(std::vector<std::string> arguments) {
  return quillon::host::ParseCommandLine(arguments,
                                         [](std::string_view path) { return quillon::control::WindowsPath(path); });
}

// The arguments include the command word, and pathList is the exact UTF-16 text expected from
// them. The label becomes part of the gtest case name, so it has to be unique and hold only
// letters, digits and underscores.
struct ShareCase {
  const char* label;
  std::vector<std::string> arguments;
  std::u16string pathList;
};

// Lets gtest print a case by its label when it reports the parameter.
std::ostream& operator<<(std::ostream& out, const ShareCase& c) { return out << c.label; }

class SharePathList : public testing::TestWithParam<ShareCase> {
 protected:
  void SetUp() override { quillon::control::ResetRuntime(); }
};

TEST_P(SharePathList, IsWhatReachesTheExport) {
  const quillon::host::ParsedCommandLine parsed = Parse(GetParam().arguments);
  // Stops here when parsing failed, because the lines below dereference the request.
  ASSERT_TRUE(parsed.request) << parsed.usageError;
  EXPECT_EQ(parsed.request->command, Command::Share);
  EXPECT_EQ(parsed.request->pathList, GetParam().pathList);
}

// Quotes go only around a path that holds a space: C:\My Files\a b.txt is quoted while C:\x beside
// it is not. A raw list skips joining, quoting and mapping, so its outer spaces survive and
// /home/a stays as typed. After a double dash, --json is a path like any other.
INSTANTIATE_TEST_SUITE_P(
    Lists, SharePathList,
    testing::Values(
        ShareCase{"no_paths", {"share"}, u""},
        ShareCase{"joined_by_single_spaces", {"share", "C:\\a.txt", "D:\\b\\"}, u"C:\\a.txt D:\\b\\"},
        ShareCase{
            "space_means_quotes", {"share", "C:\\My Files\\a b.txt", "C:\\x"}, u"\"C:\\My Files\\a b.txt\" C:\\x"},
        ShareCase{"host_path_through_mount_table", {"share", "/home/a/b.txt"}, u"Z:\\home\\a\\b.txt"},
        ShareCase{"raw_list_unchanged", {"share", "--raw-list", "  \"C:\\a\"C:\\b  "}, u"  \"C:\\a\"C:\\b  "},
        ShareCase{"raw_list_not_mapped", {"share", "--raw-list", "/home/a"}, u"/home/a"},
        ShareCase{"options_between_paths", {"share", "C:\\a", "--json", "C:\\b"}, u"C:\\a C:\\b"},
        ShareCase{"double_dash_ends_options", {"share", "--", "--json"}, u"--json"},
        ShareCase{"non_ascii_path", {"share", "C:\\caf\xc3\xa9.txt"}, u"C:\\caf\u00e9.txt"}),
    [](const testing::TestParamInfo<ShareCase>& info) { return info.param.label; });

// The empty string is consumed as the value of --description, so the --json after it is still read
// as an option.
TEST(HostCommandLine, ShareTakesTitleDescriptionAndJson) {
  const quillon::host::ParsedCommandLine parsed =
      Parse({"share", "--title", "Holiday", "--description", "", "--json", "C:\\a.txt"});
  ASSERT_TRUE(parsed.request) << parsed.usageError;
  EXPECT_EQ(parsed.request->title, u"Holiday");
  EXPECT_EQ(parsed.request->description, u"");
  EXPECT_TRUE(parsed.request->json);
}

TEST(HostCommandLine, ViewPassesPathAndFilterUnchanged) {
  quillon::control::ResetRuntime();
  const quillon::host::ParsedCommandLine withFilter = Parse({"view", "--filter", "\".jpg\"", "C:\\p\\a b.jpg"});
  ASSERT_TRUE(withFilter.request) << withFilter.usageError;
  EXPECT_EQ(withFilter.request->command, Command::View);
  // A viewed path gets no quotes despite its space, unlike a path in a share list.
  EXPECT_EQ(withFilter.request->file, u"C:\\p\\a b.jpg");
  EXPECT_EQ(withFilter.request->filter, u"\".jpg\"");
  EXPECT_FALSE(withFilter.request->json);

  // No --filter is no filter at all, which is not the same as an empty one.
  const quillon::host::ParsedCommandLine without = Parse({"view", "/srv/a.png"});
  ASSERT_TRUE(without.request) << without.usageError;
  EXPECT_EQ(without.request->file, u"Z:\\srv\\a.png");
  EXPECT_FALSE(without.request->filter.has_value());
  const quillon::host::ParsedCommandLine empty = Parse({"view", "--filter", "", "C:\\a.png"});
  ASSERT_TRUE(empty.request) << empty.usageError;
  // This comparison also fails if the filter is absent, since an optional without a value does not
  // equal an empty string.
  EXPECT_EQ(empty.request->filter, u"");
}

// Help and version win over mistakes in the rest of the line: view with no path, or with two, is a
// usage error on its own, yet -h or --version there gives no error.
TEST(HostCommandLine, HelpAndVersionAskForNoExport) {
  struct Case {
    std::vector<std::string> arguments;
    quillon::host::Asked asked;
  };
  const Case cases[] = {
      {{"--help"}, quillon::host::Asked::Help},
      {{"-h"}, quillon::host::Asked::Help},
      {{"--version"}, quillon::host::Asked::Version},
      {{"share", "C:\\a", "--help"}, quillon::host::Asked::Help},
      {{"view", "-h"}, quillon::host::Asked::Help},
      {{"view", "--version", "C:\\a", "C:\\b"}, quillon::host::Asked::Version},
      // An option's value and what follows -- are never options.
      {{"share", "--title", "--help"}, quillon::host::Asked::Export},
      {{"share", "--", "--version"}, quillon::host::Asked::Export},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const quillon::host::ParsedCommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.asked, c.asked);
    EXPECT_EQ(parsed.request.has_value(), c.asked == quillon::host::Asked::Export);
    EXPECT_EQ(parsed.usageError, "");
  }
}

// A mistake leaves asked at Export, so asked alone does not show that there is something to run;
// the request has to be checked too. The list covers a missing or unknown command, too few or too
// many paths, an option without its value and options that belong to the other command.
TEST(HostCommandLine, UsageErrorsAreOneLine) {
  const std::vector<std::vector<std::string>> mistakes = {
      {},
      {"print"},
      {"view"},
      {"view", "C:\\a", "C:\\b"},
      {"share", "--title"},
      {"share", "--filter", "x"},
      {"view", "--title", "t", "C:\\a"},
      {"share", "--raw-list", "C:\\a", "C:\\b"},
  };
  for (const auto& arguments : mistakes) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const quillon::host::ParsedCommandLine parsed = Parse(arguments);
    EXPECT_EQ(parsed.asked, quillon::host::Asked::Export);
    EXPECT_FALSE(parsed.request);
    EXPECT_FALSE(parsed.usageError.empty());
    // Rules out a trailing line break as well as one inside the text.
    EXPECT_EQ(parsed.usageError.find('\n'), std::string::npos);
  }
}

}  // namespace
