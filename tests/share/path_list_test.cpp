// The path list reader over whole lists: each list is read from its beginning, every read
// starting at the next position of the one before, until a read is not PathFound. The
// lists are in the build's own text type, so the PE build checks the shipped reader.
#include "share/path_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using quillon::share::PathOutcome;
using quillon::share::ReadNextPath;
// The build's own text: UTF-16 natively, wchar_t in the PE build that ships.
using Text = std::basic_string<WCHAR>;

struct Found {
  Text folder;
  Text name;
  std::size_t next;
  bool operator==(const Found&) const = default;
};

struct ListCase {
  const char* label;
  Text list;
  std::vector<Found> found;
  PathOutcome last;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.label; }

Text ToText(quillon::share::PathText text) { return {text.begin(), text.end()}; }

// Reads as the share walk does, stopping at the first read that is not PathFound.
std::vector<Found> ReadAll(const Text& list, PathOutcome& last) {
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
  const Text before = c.list;
  PathOutcome last = PathOutcome::PathFound;
  const std::vector<Found> found = ReadAll(c.list, last);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(last, c.last);
  const quillon::share::ListMeasure measure = quillon::share::MeasureList(c.list.c_str());
  EXPECT_EQ(measure.entries, c.found.size()) << "the count a share reserves for";
  EXPECT_EQ(measure.length, std::optional<UINT32>(static_cast<UINT32>(c.list.size())));
  EXPECT_EQ(c.list, before);
}

// The reader looks at the list in aligned blocks of eight units, the measure in aligned
// steps of 32: the same list, laid at every place within a step, and after a run of padding
// that fills steps of its own (so that entries cross from one step into the next at every
// unit), reads and measures the same.
TEST_P(PathListWalk, ReadsTheSameWhereverTheListLies) {
  const ListCase& c = GetParam();
  for (std::size_t shift = 0; shift < 72; ++shift) {
    SCOPED_TRACE(testing::Message() << "shifted by " << shift);
    // Backslashes and quotes before the list must not reach it.
    Text buffer(shift, QUILLON_WIDE('\\'));
    if (shift % 2 == 1) buffer.back() = QUILLON_WIDE('"');
    buffer += c.list;
    PathOutcome last = PathOutcome::PathFound;
    std::vector<Found> found;
    std::size_t position = 0;
    for (;;) {
      const quillon::share::PathRead read = ReadNextPath(buffer.c_str() + shift, position);
      if (read.outcome != PathOutcome::PathFound) {
        last = read.outcome;
        break;
      }
      found.push_back({ToText(read.folder), ToText(read.name), read.next});
      ASSERT_GT(read.next, position);
      position = read.next;
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(last, c.last);
    const quillon::share::ListMeasure measure = quillon::share::MeasureList(buffer.c_str() + shift);
    EXPECT_EQ(measure.entries, c.found.size());
    EXPECT_EQ(measure.length, std::optional<UINT32>(static_cast<UINT32>(c.list.size())));
  }
}

const ListCase listCases[] = {
    {"two_plain_entries",
     QUILLON_WIDE("C:\\a\\b.txt D:\\c\\d.txt"),
     {{QUILLON_WIDE("C:\\a\\"), QUILLON_WIDE("b.txt"), 11}, {QUILLON_WIDE("D:\\c\\"), QUILLON_WIDE("d.txt"), 21}},
     PathOutcome::ListEnd},
    {"quoted_entry_between_runs_of_spaces",
     QUILLON_WIDE("  \"C:\\My Files\\a b.txt\"  C:\\x.txt   "),
     {{QUILLON_WIDE("C:\\My Files\\"), QUILLON_WIDE("a b.txt"), 23}, {QUILLON_WIDE("C:\\"), QUILLON_WIDE("x.txt"), 34}},
     PathOutcome::ListEnd},
    {"entry_right_after_closing_quote",
     QUILLON_WIDE("\"C:\\Docs\\Report 1.pdf\"C:\\Docs\\x.pdf"),
     {{QUILLON_WIDE("C:\\Docs\\"), QUILLON_WIDE("Report 1.pdf"), 22},
      {QUILLON_WIDE("C:\\Docs\\"), QUILLON_WIDE("x.pdf"), 35}},
     PathOutcome::ListEnd},
    {"two_quoted_entries",
     QUILLON_WIDE("\"C:\\x\\y z.txt\" \"D:\\w\\v.txt\""),
     {{QUILLON_WIDE("C:\\x\\"), QUILLON_WIDE("y z.txt"), 14}, {QUILLON_WIDE("D:\\w\\"), QUILLON_WIDE("v.txt"), 27}},
     PathOutcome::ListEnd},
    {"unc_path",
     QUILLON_WIDE("\\\\server\\share\\file.txt"),
     {{QUILLON_WIDE("\\\\server\\share\\"), QUILLON_WIDE("file.txt"), 23}},
     PathOutcome::ListEnd},
    {"trailing_backslash",
     QUILLON_WIDE("C:\\Docs\\"),
     {{QUILLON_WIDE("C:\\Docs\\"), QUILLON_WIDE(""), 8}},
     PathOutcome::ListEnd},
    {"quoted_trailing_backslash",
     QUILLON_WIDE("\"C:\\Docs\\sub\\\""),
     {{QUILLON_WIDE("C:\\Docs\\sub\\"), QUILLON_WIDE(""), 14}},
     PathOutcome::ListEnd},
    {"nothing_trimmed_inside_quotes",
     QUILLON_WIDE("\" C:\\x\\y.txt \""),
     {{QUILLON_WIDE(" C:\\x\\"), QUILLON_WIDE("y.txt "), 14}},
     PathOutcome::ListEnd},
    {"entry_without_backslash_stops_the_walk",
     QUILLON_WIDE("C:\\a.txt notes.txt D:\\b.txt"),
     {{QUILLON_WIDE("C:\\"), QUILLON_WIDE("a.txt"), 9}},
     PathOutcome::MalformedEntry},
    {"quote_inside_unquoted_entry",
     QUILLON_WIDE("C:\\x\\a\"b c.txt"),
     {{QUILLON_WIDE("C:\\x\\"), QUILLON_WIDE("a\"b"), 9}},
     PathOutcome::MalformedEntry},
    {"quote_at_end_of_unquoted_entry",
     QUILLON_WIDE("C:\\x\\y.txt\""),
     {{QUILLON_WIDE("C:\\x\\"), QUILLON_WIDE("y.txt\""), 11}},
     PathOutcome::ListEnd},
    {"quote_opens_only_at_entry_start",
     QUILLON_WIDE("C:\\a\\b\"C:\\c d\\e\""),
     {{QUILLON_WIDE("C:\\a\\b\"C:\\"), QUILLON_WIDE("c"), 12}, {QUILLON_WIDE("d\\"), QUILLON_WIDE("e\""), 16}},
     PathOutcome::ListEnd},
    {"tab_is_no_separator",
     QUILLON_WIDE("C:\\a\\b.txt\tD:\\c.txt"),
     {{QUILLON_WIDE("C:\\a\\b.txt\tD:\\"), QUILLON_WIDE("c.txt"), 19}},
     PathOutcome::ListEnd},
    {"unclosed_quote_with_backslash", QUILLON_WIDE("\"C:\\a b.txt"), {}, PathOutcome::MalformedEntry},
    {"empty_quotes", QUILLON_WIDE("\"\""), {}, PathOutcome::MalformedEntry},
    {"empty_quotes_then_entry", QUILLON_WIDE("\"\"C:\\x\\y.txt"), {}, PathOutcome::MalformedEntry},
    {"forward_slashes_only", QUILLON_WIDE("C:/Docs/x.txt"), {}, PathOutcome::MalformedEntry},
    {"empty_list", QUILLON_WIDE(""), {}, PathOutcome::ListEnd},
    {"only_spaces", QUILLON_WIDE("    "), {}, PathOutcome::ListEnd},
    {"last_backslash_splits",
     QUILLON_WIDE("C:\\a\\b\\c.txt"),
     {{QUILLON_WIDE("C:\\a\\b\\"), QUILLON_WIDE("c.txt"), 12}},
     PathOutcome::ListEnd},
    {"comma_semicolon_and_line_break_are_ordinary",
     QUILLON_WIDE("C:\\a,b;c\nd\\e.txt"),
     {{QUILLON_WIDE("C:\\a,b;c\nd\\"), QUILLON_WIDE("e.txt"), 16}},
     PathOutcome::ListEnd},
    {"backslash_only", QUILLON_WIDE("\\"), {{QUILLON_WIDE("\\"), QUILLON_WIDE(""), 1}}, PathOutcome::ListEnd},
};

INSTANTIATE_TEST_SUITE_P(Lists, PathListWalk, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.label; });

// The parts view the list itself, so the walk can copy them without the reader allocating.
TEST(PathListRead, PartsViewTheList) {
  const Text list = QUILLON_WIDE("x \"C:\\a b\\c\" ");
  const quillon::share::PathRead read = ReadNextPath(list.c_str(), 2);
  ASSERT_EQ(read.outcome, PathOutcome::PathFound);
  EXPECT_EQ(read.folder.data(), list.c_str() + 3);
  EXPECT_EQ(read.name.data(), list.c_str() + 10);
}

// After an unquoted entry the next position is just past its one space; the rest of a run
// of spaces is skipped by the next read.
TEST(PathListRead, NextPositionAfterUnquotedEntryIsPastOneSpace) {
  const Text list = QUILLON_WIDE("C:\\a   D:\\b");
  const quillon::share::PathRead first = ReadNextPath(list.c_str(), 0);
  ASSERT_EQ(first.outcome, PathOutcome::PathFound);
  EXPECT_EQ(first.next, 5u);
  const quillon::share::PathRead second = ReadNextPath(list.c_str(), first.next);
  ASSERT_EQ(second.outcome, PathOutcome::PathFound);
  EXPECT_EQ(ToText(second.folder), QUILLON_WIDE("D:\\"));
  EXPECT_EQ(ToText(second.name), QUILLON_WIDE("b"));
}

// A read from the terminator itself, the position an entry running to the end returns.
TEST(PathListRead, ReadFromTerminatorIsListEnd) {
  const Text list = QUILLON_WIDE("C:\\x.txt");
  EXPECT_EQ(ReadNextPath(list.c_str(), list.size()).outcome, PathOutcome::ListEnd);
}

}  // namespace
