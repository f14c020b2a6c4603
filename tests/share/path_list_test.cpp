// The path list reader over whole lists: each list is read from its beginning, every read
// starting at the next position of the one before, until a read is not PathFound.
#include "share/path_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using quillon::share::PathOutcome;
using quillon::share::ReadNextPath;

struct Found {
  std::u16string folder;
  std::u16string name;
  std::size_t next;
  bool operator==(const Found&) const = default;
};

struct ListCase {
  const char* label;
  std::u16string list;
  std::vector<Found> found;
  PathOutcome last;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.label; }

std::u16string ToText(quillon::share::PathText text) { return {text.begin(), text.end()}; }

// Reads as the share walk does, stopping at the first read that is not PathFound.
std::vector<Found> ReadAll(const std::u16string& list, PathOutcome& last) {
  std::vector<Found> found;
  std::size_t position = 0;
  for (;;) {
    const quillon::share::PathRead read = ReadNextPath(list.c_str(), position);
    if (read.outcome != PathOutcome::PathFound) {
      last = read.outcome;
      return found;
    }
    found.push_back({ToText(read.folder), ToText(read.name), read.next});
    // A read that does not move on would walk forever.
    EXPECT_GT(read.next, position);
    EXPECT_LE(read.next, list.size());
    position = read.next;
  }
}

class PathListWalk : public testing::TestWithParam<ListCase> {};

TEST_P(PathListWalk, ReadsInOrder) {
  const ListCase& c = GetParam();
  const std::u16string before = c.list;
  PathOutcome last = PathOutcome::PathFound;
  const std::vector<Found> found = ReadAll(c.list, last);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(last, c.last);
  EXPECT_EQ(c.list, before);
}

const ListCase listCases[] = {
    {"two_plain_entries",
     u"C:\\a\\b.txt D:\\c\\d.txt",
     {{u"C:\\a\\", u"b.txt", 11}, {u"D:\\c\\", u"d.txt", 21}},
     PathOutcome::ListEnd},
    {"quoted_entry_between_runs_of_spaces",
     u"  \"C:\\My Files\\a b.txt\"  C:\\x.txt   ",
     {{u"C:\\My Files\\", u"a b.txt", 23}, {u"C:\\", u"x.txt", 34}},
     PathOutcome::ListEnd},
    {"entry_right_after_closing_quote",
     u"\"C:\\Docs\\Report 1.pdf\"C:\\Docs\\x.pdf",
     {{u"C:\\Docs\\", u"Report 1.pdf", 22}, {u"C:\\Docs\\", u"x.pdf", 35}},
     PathOutcome::ListEnd},
    {"two_quoted_entries",
     u"\"C:\\x\\y z.txt\" \"D:\\w\\v.txt\"",
     {{u"C:\\x\\", u"y z.txt", 14}, {u"D:\\w\\", u"v.txt", 27}},
     PathOutcome::ListEnd},
    {"unc_path", u"\\\\server\\share\\file.txt", {{u"\\\\server\\share\\", u"file.txt", 23}}, PathOutcome::ListEnd},
    {"trailing_backslash", u"C:\\Docs\\", {{u"C:\\Docs\\", u"", 8}}, PathOutcome::ListEnd},
    {"quoted_trailing_backslash", u"\"C:\\Docs\\sub\\\"", {{u"C:\\Docs\\sub\\", u"", 14}}, PathOutcome::ListEnd},
    {"nothing_trimmed_inside_quotes", u"\" C:\\x\\y.txt \"", {{u" C:\\x\\", u"y.txt ", 14}}, PathOutcome::ListEnd},
    {"entry_without_backslash_stops_the_walk",
     u"C:\\a.txt notes.txt D:\\b.txt",
     {{u"C:\\", u"a.txt", 9}},
     PathOutcome::MalformedEntry},
    {"quote_inside_unquoted_entry", u"C:\\x\\a\"b c.txt", {{u"C:\\x\\", u"a\"b", 9}}, PathOutcome::MalformedEntry},
    {"quote_at_end_of_unquoted_entry", u"C:\\x\\y.txt\"", {{u"C:\\x\\", u"y.txt\"", 11}}, PathOutcome::ListEnd},
    {"quote_opens_only_at_entry_start",
     u"C:\\a\\b\"C:\\c d\\e\"",
     {{u"C:\\a\\b\"C:\\", u"c", 12}, {u"d\\", u"e\"", 16}},
     PathOutcome::ListEnd},
    {"tab_is_no_separator", u"C:\\a\\b.txt\tD:\\c.txt", {{u"C:\\a\\b.txt\tD:\\", u"c.txt", 19}}, PathOutcome::ListEnd},
    {"unclosed_quote_with_backslash", u"\"C:\\a b.txt", {}, PathOutcome::MalformedEntry},
    {"empty_quotes", u"\"\"", {}, PathOutcome::MalformedEntry},
    {"empty_quotes_then_entry", u"\"\"C:\\x\\y.txt", {}, PathOutcome::MalformedEntry},
    {"forward_slashes_only", u"C:/Docs/x.txt", {}, PathOutcome::MalformedEntry},
    {"empty_list", u"", {}, PathOutcome::ListEnd},
    {"only_spaces", u"    ", {}, PathOutcome::ListEnd},
    {"last_backslash_splits", u"C:\\a\\b\\c.txt", {{u"C:\\a\\b\\", u"c.txt", 12}}, PathOutcome::ListEnd},
    {"comma_semicolon_and_line_break_are_ordinary",
     u"C:\\a,b;c\nd\\e.txt",
     {{u"C:\\a,b;c\nd\\", u"e.txt", 16}},
     PathOutcome::ListEnd},
    {"backslash_only", u"\\", {{u"\\", u"", 1}}, PathOutcome::ListEnd},
};

INSTANTIATE_TEST_SUITE_P(Lists, PathListWalk, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.label; });

// The parts view the list itself, so the walk can copy them without the reader allocating.
TEST(PathListRead, PartsViewTheList) {
  const std::u16string list = u"x \"C:\\a b\\c\" ";
  const quillon::share::PathRead read = ReadNextPath(list.c_str(), 2);
  ASSERT_EQ(read.outcome, PathOutcome::PathFound);
  EXPECT_EQ(read.folder.data(), list.c_str() + 3);
  EXPECT_EQ(read.name.data(), list.c_str() + 10);
}

// After an unquoted entry the next position is just past its one space; the rest of a run
// of spaces is skipped by the next read.
TEST(PathListRead, NextPositionAfterUnquotedEntryIsPastOneSpace) {
  const std::u16string list = u"C:\\a   D:\\b";
  const quillon::share::PathRead first = ReadNextPath(list.c_str(), 0);
  ASSERT_EQ(first.outcome, PathOutcome::PathFound);
  EXPECT_EQ(first.next, 5u);
  const quillon::share::PathRead second = ReadNextPath(list.c_str(), first.next);
  ASSERT_EQ(second.outcome, PathOutcome::PathFound);
  EXPECT_EQ(ToText(second.folder), u"D:\\");
  EXPECT_EQ(ToText(second.name), u"b");
}

// A read from the terminator itself, the position an entry running to the end returns.
TEST(PathListRead, ReadFromTerminatorIsListEnd) {
  const std::u16string list = u"C:\\x.txt";
  EXPECT_EQ(ReadNextPath(list.c_str(), list.size()).outcome, PathOutcome::ListEnd);
}

}  // namespace
