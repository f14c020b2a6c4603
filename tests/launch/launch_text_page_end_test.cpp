// The launch's text functions, and the length they measure the host's text with, over text
// that ends right before a page that cannot be read, at odd addresses and even ones: each
// unit is read where it lies, none past the terminator, and the results view the text itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launch/launch_text.h"
#include "platform/text.h"
#include "tests/support/guarded_pages.h"

namespace quillon::launch {
namespace {

using HostText = std::basic_string<WCHAR>;

// An ASCII unit, one whose low byte is zero and one with both bytes set.
constexpr WCHAR LastUnits[] = {QUILLON_WIDE('g'), static_cast<WCHAR>(0x0100), static_cast<WCHAR>(0x4E2D)};
// The terminator's end from the page end, to one block and a byte beyond.
constexpr std::size_t MostSlack = 17;

// check over text laid with its end at every place before the page end, the bytes after
// its terminator 00 and FF.
template <class Check>
void AtEveryEnd(test_support::GuardedPages& pages, const HostText& text, const Check& check) {
  for (std::size_t slack = 0; slack <= MostSlack; ++slack) {
    for (const unsigned char after : {0x00, 0xFF}) {
      if (slack == 0 && after != 0x00) continue;
      SCOPED_TRACE(testing::Message() << text.size() << " units ending " << slack << " bytes before the page end");
      const WCHAR* placed = pages.Place(text, slack, after);
      ASSERT_NE(placed, nullptr);
      check(placed);
    }
  }
}

// The view's units, copied byte by byte: it may lie at an odd address.
HostText Copied(TextView view) {
  HostText copy(view.size(), 0);
  if (!view.empty()) std::memcpy(copy.data(), view.data(), view.size() * sizeof(WCHAR));
  return copy;
}

// The path as the preparation splits it: measured where it lies.
TextView Measured(const WCHAR* placed) { return TextView(placed, platform::TextLength(placed).value()); }

TEST(HostTextAtThePageEnd, TextLengthCountsEveryUnit) {
  test_support::GuardedPages pages;
  for (std::size_t units = 0; units <= 33; ++units) {
    for (const WCHAR last : LastUnits) {
      HostText text(units == 0 ? 0 : units - 1, QUILLON_WIDE('a'));
      if (units != 0) text += last;
      AtEveryEnd(pages, text, [&](const WCHAR* placed) {
        EXPECT_EQ(platform::TextLength(placed), std::optional<UINT32>(static_cast<UINT32>(units)));
      });
    }
  }
}

TEST(HostTextAtThePageEnd, TheLaunchPathSplitsAtItsLastBackslash) {
  test_support::GuardedPages pages;
  for (const WCHAR last : LastUnits) {
    const HostText paths[] = {
        HostText(QUILLON_WIDE("C:\\Photos\\beach.jp")) + last,
        HostText(QUILLON_WIDE("C:\\")) + last,
        HostText(QUILLON_WIDE("\\")) + last,
        HostText(QUILLON_WIDE("beach")) + last,  // no backslash: nothing
        HostText(1, last) + QUILLON_WIDE("\\"),
        HostText(1, last),
    };
    for (const HostText& path : paths) {
      const std::size_t backslash = path.rfind(QUILLON_WIDE('\\'));
      AtEveryEnd(pages, path, [&](const WCHAR* placed) {
        const std::optional<TextView> folder = SplitLaunchPath(Measured(placed));
        ASSERT_EQ(folder.has_value(), backslash != HostText::npos);
        if (!folder) return;
        EXPECT_EQ(folder->data(), placed);
        EXPECT_EQ(folder->size(), backslash);
      });
    }
  }
}

TEST(HostTextAtThePageEnd, ABareDriveIsToldFromAFolder) {
  test_support::GuardedPages pages;
  const struct {
    HostText path;
    std::size_t lookup;  // units of the folder lookup text
  } cases[] = {
      {QUILLON_WIDE("C:\\b.jpg"), 3},          // a bare drive becomes its root
      {QUILLON_WIDE("z:\\b"), 3},              // in either case
      {QUILLON_WIDE("C:\\Photos\\b.jpg"), 9},  // a folder stays
      {QUILLON_WIDE("1:\\b.jpg"), 2},          // no drive letter
      {QUILLON_WIDE("CC\\b.jpg"), 2},          // no colon
  };
  for (const auto& c : cases) {
    AtEveryEnd(pages, c.path, [&](const WCHAR* placed) {
      const std::optional<TextView> folder = SplitLaunchPath(Measured(placed));
      ASSERT_TRUE(folder.has_value());
      const TextView lookup = FolderLookupText(*folder);
      EXPECT_EQ(lookup.data(), placed);
      EXPECT_EQ(lookup.size(), c.lookup);
    });
  }
}

TEST(HostTextAtThePageEnd, TheFilterIsComposedFromItsFirstUnitOn) {
  test_support::GuardedPages pages;
  AtEveryEnd(pages, HostText(), [](const WCHAR* placed) {
    EXPECT_EQ(ComposeNeighbourFilter(placed).GetKind(), NeighbourFilter::Kind::None);
  });
  for (const WCHAR last : LastUnits) {
    // A list of extensions becomes the filter's own composed copy.
    for (const HostText& extensions :
         {HostText(QUILLON_WIDE("\".jpg\" OR \".")) + last + QUILLON_WIDE("\""), HostText(QUILLON_WIDE("\"")) + last}) {
      const HostText composed = QUILLON_WIDE("System.FileExtension:=(") + extensions + QUILLON_WIDE(")");
      AtEveryEnd(pages, extensions, [&](const WCHAR* placed) {
        const NeighbourFilter filter = ComposeNeighbourFilter(placed);
        ASSERT_EQ(filter.GetKind(), NeighbourFilter::Kind::Text);
        EXPECT_TRUE(filter.Owned());
        EXPECT_EQ(HostText(filter.Text()), composed);
      });
    }
    // Any other filter is the host's text itself.
    for (const HostText& search : {HostText(QUILLON_WIDE("beach")) + last, HostText(1, last)}) {
      AtEveryEnd(pages, search, [&](const WCHAR* placed) {
        const NeighbourFilter filter = ComposeNeighbourFilter(placed);
        ASSERT_EQ(filter.GetKind(), NeighbourFilter::Kind::Text);
        EXPECT_FALSE(filter.Owned());
        EXPECT_EQ(filter.Text().data(), placed);
        EXPECT_EQ(Copied(filter.Text()), search);
      });
    }
  }
}

}  // namespace
}  // namespace quillon::launch
