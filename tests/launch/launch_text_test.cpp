// The launch preparation's text functions over their worked examples, and texts longer
// than any fixed buffer would hold.
#include <gtest/gtest.h>

#include <string>

#include "launch/launch_text.h"

namespace quillon::launch {
namespace {

using Text = std::basic_string<WCHAR>;

// One path with the folder expected from it. A null folder means the split yields no value, while
// an empty one means it yields a view of zero units, as for a path whose only backslash comes
// first.
struct SplitCase {
  const WCHAR* path;
  const WCHAR* folder;  // null: nothing
};

// The split falls at the last backslash and drops it, so a trailing backslash leaves the whole
// text before it. Forward slashes do not count as separators.
TEST(SplitLaunchPath, WorkedExamples) {
  const SplitCase cases[] = {
      {QUILLON_WIDE("C:\\Photos\\2023\\beach.jpg"), QUILLON_WIDE("C:\\Photos\\2023")},
      {QUILLON_WIDE("C:\\beach.jpg"), QUILLON_WIDE("C:")},
      {QUILLON_WIDE("D:\\Scans\\"), QUILLON_WIDE("D:\\Scans")},
      {QUILLON_WIDE("\\beach.jpg"), QUILLON_WIDE("")},
      {QUILLON_WIDE("beach.jpg"), nullptr},
      {QUILLON_WIDE("C:/Photos/beach.jpg"), nullptr},
      {QUILLON_WIDE(""), nullptr},
  };
  for (const SplitCase& c : cases) {
    const std::optional<TextView> folder = SplitLaunchPath(TextView(c.path));
    SCOPED_TRACE(testing::Message() << "path of " << Text(c.path).size() << " units");
    // Handled before the comparison below, since building a Text from a null pointer is undefined.
    if (c.folder == nullptr) {
      EXPECT_FALSE(folder.has_value());
      continue;
    }
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(Text(*folder), Text(c.folder));
    EXPECT_EQ(folder->data(), c.path) << "a view into the path";
  }
}

TEST(SplitLaunchPath, ALongPathIsSplitInFull) {
  Text folder(QUILLON_WIDE("C:\\"));
  // The folder is 3 + 300 + 1 + 300 = 604 units and the path 614, well past MAX_PATH (260).
  folder.append(300, QUILLON_WIDE('f')).append(1, QUILLON_WIDE('\\')).append(300, QUILLON_WIDE('g'));
  const Text path = folder + QUILLON_WIDE("\\beach.jpg");
  const std::optional<TextView> split = SplitLaunchPath(path);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(Text(*split), folder);
}

// The root "C:\" is one unit longer than the folder "C:" that the split returns; the extra unit is
// the path's own backslash, so the path must still be alive when the lookup text is read.
TEST(FolderLookupText, ABareDriveBecomesItsRootAndEverythingElseStays) {
  const struct {
    const WCHAR* path;
    const WCHAR* lookup;
  } cases[] = {
      {QUILLON_WIDE("C:\\beach.jpg"), QUILLON_WIDE("C:\\")},
      {QUILLON_WIDE("z:\\beach.jpg"), QUILLON_WIDE("z:\\")},
      {QUILLON_WIDE("C:\\Photos\\beach.jpg"), QUILLON_WIDE("C:\\Photos")},
      {QUILLON_WIDE("\\\\server\\share\\beach.jpg"), QUILLON_WIDE("\\\\server\\share")},
      {QUILLON_WIDE("1:\\beach.jpg"), QUILLON_WIDE("1:")},
      {QUILLON_WIDE("\\beach.jpg"), QUILLON_WIDE("")},
  };
  for (const auto& c : cases) {
    const std::optional<TextView> folder = SplitLaunchPath(TextView(c.path));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(Text(FolderLookupText(*folder)), Text(c.lookup));
  }
}

// One filter with the text expected from it; a null and an empty filter both expect the kind None.
struct FilterCase {
  const WCHAR* filter;
  const WCHAR* composed;  // null: no search filter
};

// The first unit decides: a leading quote gets the filter wrapped, even when it is the only unit,
// and a leading space before the quote leaves the text as it was.
TEST(ComposeNeighbourFilter, WorkedExamples) {
  const FilterCase cases[] = {
      {nullptr, nullptr},
      {QUILLON_WIDE(""), nullptr},
      {QUILLON_WIDE("\".jpg\" OR \".png\""), QUILLON_WIDE("System.FileExtension:=(\".jpg\" OR \".png\")")},
      {QUILLON_WIDE("\".jpg\""), QUILLON_WIDE("System.FileExtension:=(\".jpg\")")},
      {QUILLON_WIDE(".jpg"), QUILLON_WIDE(".jpg")},
      {QUILLON_WIDE(" \".jpg\""), QUILLON_WIDE(" \".jpg\"")},
      {QUILLON_WIDE("\""), QUILLON_WIDE("System.FileExtension:=(\")")},
  };
  for (const FilterCase& c : cases) {
    const NeighbourFilter composed = ComposeNeighbourFilter(c.filter);
    if (c.composed == nullptr) {
      EXPECT_EQ(composed.GetKind(), NeighbourFilter::Kind::None);
      continue;
    }
    ASSERT_EQ(composed.GetKind(), NeighbourFilter::Kind::Text);
    EXPECT_EQ(Text(composed.Text()), Text(c.composed));
    // A composed filter is terminated where it ends: it never runs into what follows.
    EXPECT_EQ(composed.Text().data()[composed.Text().size()], 0);
  }
}

TEST(ComposeNeighbourFilter, FiltersOfAnyLengthAreComposedInFull) {
  // Wrapped, 999 units become 1023, or 1024 with the terminator, and 1000 become one more; 70000
  // exceeds what a 16-bit length can hold.
  for (const std::size_t length : {std::size_t{999}, std::size_t{1000}, std::size_t{70000}}) {
    SCOPED_TRACE(length);
    Text filter(length, QUILLON_WIDE('x'));
    filter.front() = QUILLON_WIDE('"');
    filter.back() = QUILLON_WIDE('"');
    const NeighbourFilter composed = ComposeNeighbourFilter(filter.c_str());
    ASSERT_EQ(composed.GetKind(), NeighbourFilter::Kind::Text);
    // The prefix is 23 units and the closing parenthesis 1.
    EXPECT_EQ(composed.Text().size(), 23 + length + 1);
    Text expected(QUILLON_WIDE("System.FileExtension:=("));
    expected.append(filter).append(1, QUILLON_WIDE(')'));
    EXPECT_EQ(Text(composed.Text()), expected);

    // Without a leading quote nothing is added, so the length stays the same.
    Text plain(length, QUILLON_WIDE('y'));
    EXPECT_EQ(ComposeNeighbourFilter(plain.c_str()).Text().size(), length);
  }
}

}  // namespace
}  // namespace quillon::launch
