// Shares and launches whose texts end right before a page that cannot be read, as a host's
// may (a packed record, a serialised message, a runtime's string at an odd offset), in both
// builds (under Wine on the shipped DLL): a share's list, title and description and a
// launch's path and filter, at odd addresses and even ones, each end at every place in a
// block before the page end, the bytes after the terminator 00 or FF. The sheet shows
// exactly the items, title and description, the viewer exactly the file and its neighbours.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/guarded_pages.h"
#include "tests/support/library_fixture.h"

namespace quillon::fault_sweep {
namespace {

// Names that end in an ASCII unit, in one whose low byte is zero after an ASCII unit (at an
// odd address the two bytes between them are zero), and in one with both bytes set.
const std::u16string EndingNames[] = {u"x.txt", u"y\u0100", u"z\u4E2D"};
const char* const EndingLabels[] = {"ascii", "u0100", "u4E2D"};
// The filter that leaves each of them alone among the folder's files.
const std::u16string PickingFilters[] = {u"\".txt\"", u"\u0100", u"\u4E2D"};
// The terminator's end from the page end: every place in a block, and a block away.
constexpr std::size_t MostPageEndSlack = 16;

enum class HostCall { Share, Launch };

struct PageEndCase {
  HostCall call;
  std::size_t name;  // of EndingNames
  std::size_t slack;
  unsigned char after;
};
void PrintTo(const PageEndCase& c, std::ostream* out) {
  *out << (c.call == HostCall::Share ? "share of " : "launch of ") << EndingLabels[c.name] << ", ending " << c.slack
       << " bytes before the page end";
}

std::vector<PageEndCase> PageEndCases() {
  std::vector<PageEndCase> cases;
  for (const HostCall call : {HostCall::Share, HostCall::Launch}) {
    for (std::size_t name = 0; name < std::size(EndingNames); ++name) {
      for (std::size_t slack = 0; slack <= MostPageEndSlack; ++slack) {
        // With no slack the terminator is the page's last unit: nothing follows it.
        cases.push_back({call, name, slack, 0x00});
        if (slack != 0) cases.push_back({call, name, slack, 0xFF});
      }
    }
  }
  return cases;
}

class PageEndTable : public control::LibraryFixture, public testing::WithParamInterface<PageEndCase> {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create({"G/w.log", "G/x.txt", "G/y", "G/z"});
    // Renamed to the names beyond ASCII through the file system's own UTF-16 or UTF-8.
    const std::filesystem::path folder = tree_.Root() / "G";
    std::filesystem::rename(folder / "y", folder / std::filesystem::path(EndingNames[1]));
    std::filesystem::rename(folder / "z", folder / std::filesystem::path(EndingNames[2]));
    control::SetDefaultCompletion({control::Completion::Inline});
  }

  // Each text in pages of its own.
  test_support::GuardedPages first_;
  test_support::GuardedPages second_;
  test_support::GuardedPages third_;
};

TEST_P(PageEndTable, ReadsTheHostsTextWhereverItEnds) {
  const PageEndCase& c = GetParam();
  const std::u16string& name = EndingNames[c.name];
  if (c.call == HostCall::Share) {
    const std::u16string& other = EndingNames[(c.name + 1) % std::size(EndingNames)];
    // Leading spaces, which the list's reader skips, move the list's start against its end.
    const control::Text list =
        control::TextOf(std::u16string(c.slack % 8, u' ')) + Path(u"C:\\G\\" + other + u" C:\\G\\" + name);
    const std::u16string title = u"Title " + name;
    const std::u16string description = u"About " + other + u" and " + name;
    // The title at the other parity, the description at the list's.
    const WCHAR* placedList = first_.Place(list, c.slack, c.after);
    const WCHAR* placedTitle = second_.Place(control::TextOf(title), c.slack + 1, c.after);
    const WCHAR* placedDescription = third_.Place(control::TextOf(description), c.slack, c.after);
    ASSERT_TRUE(placedList != nullptr && placedTitle != nullptr && placedDescription != nullptr);
    ASSERT_EQ(module_->ShareThisList(Window(), placedList, placedTitle, placedDescription), 1);
    control::PumpUntilIdle();
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].window, Window());
    EXPECT_TRUE(sheets[0].titleSet);
    EXPECT_EQ(sheets[0].title, title);
    EXPECT_TRUE(sheets[0].descriptionSet);
    EXPECT_EQ(sheets[0].description, description);
    EXPECT_EQ(control::NamesOf(sheets[0]), (std::vector<std::u16string>{other, name}));
    EXPECT_TRUE(control::Launches().empty());
  } else {
    const control::Text path = Path(u"C:\\G\\" + name);
    const WCHAR* placedPath = first_.Place(path, c.slack, c.after);
    const WCHAR* placedFilter = second_.Place(control::TextOf(PickingFilters[c.name]), c.slack + 1, c.after);
    ASSERT_TRUE(placedPath != nullptr && placedFilter != nullptr);
    ASSERT_EQ(module_->LaunchImageViewer(Window(), placedPath, placedFilter), 1);
    control::PumpUntilIdle();
    const std::vector<control::LaunchRecord> launches = control::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(control::TextOf(launches[0].file), path);
    EXPECT_TRUE(launches[0].withOptions);
    EXPECT_EQ(launches[0].neighbours, std::vector<std::u16string>{name});
    EXPECT_TRUE(control::Sheets().empty());
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(control::DebugOutput().empty());
}

std::string PageEndCaseName(const testing::TestParamInfo<PageEndCase>& info) {
  const PageEndCase& c = info.param;
  std::string name = c.call == HostCall::Share ? "Share_" : "Launch_";
  name += EndingLabels[c.name];
  name += "_end" + std::to_string(c.slack);
  if (c.slack != 0) name += c.after == 0 ? "_then00" : "_thenFF";
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PageEndTable, testing::ValuesIn(PageEndCases()), PageEndCaseName);

}  // namespace
}  // namespace quillon::fault_sweep
