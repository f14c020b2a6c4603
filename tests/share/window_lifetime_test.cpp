// A window's binding ends with the window, in both builds (under Wine on the shipped DLL,
// whose windows are real and destroyed by DestroyWindow): destroyed windows leave no
// binding, manager or share behind, though no share comes to them again, and a share whose
// sheet never asked goes with its window. Two copies of the library that share on one
// window answer a data request with the share of the window's latest sheet alone.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/library_fixture.h"

namespace quillon::share_test {
namespace {

using Names = std::vector<std::u16string>;
using control::NamesOf;

class WindowLifetime : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create({"d/a.txt", "d/b.txt", "e/c.txt"});
    control::SetDefaultCompletion({control::Completion::Inline});
  }

  // Forgets the sheets recorded so far, which a count of the heap would include, with every
  // other setting of the platform; the shares that follow complete inline again.
  static void ForgetTheRecords() {
    control::Reset();
    control::SetDefaultCompletion({control::Completion::Inline});
  }

  // A share on the host's window, whose sheet shows a.txt.
  void ShareOnTheHostsWindow() {
    ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt"), 1);
    control::PumpUntilIdle();
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.back().window, Window());
    EXPECT_EQ(sheets.back().failure, "");
    EXPECT_EQ(NamesOf(sheets.back()), Names{u"a.txt"});
  }
};

// 10,000 windows, each bound, shared on and destroyed, then as many shares on the host's
// window: what the library held for the destroyed windows (their bindings, handlers and
// managers) is given back, and the heap is where it was. Under Wine, where each window and
// each share costs a few milliseconds of the Wine server's, 1,000 of them.
#if defined(_WIN32)
constexpr int Windows = 1000;
#else
constexpr int Windows = 10000;
#endif

TEST_F(WindowLifetime, DestroyedWindowsLeaveNothingBound) {
  ShareOnTheHostsWindow();
  ForgetTheRecords();
  const std::size_t liveAtStart = control::LiveObjects();
  const std::optional<std::size_t> heapAtStart = control::HeapInUse();

  for (int window = 0; window < Windows; ++window) {
    control::TestWindow destroyed;
    ASSERT_EQ(Share(destroyed.Handle(), u"C:\\d\\b.txt"), 1);
    control::PumpUntilIdle();
    destroyed.Destroy();
  }
  for (int share = 0; share < Windows; ++share) {
    ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt"), 1);
    control::PumpUntilIdle();
  }
  std::size_t shown = 0;
  for (const control::SheetRecord& sheet : control::Sheets()) {
    EXPECT_EQ(sheet.failure, "");
    shown += sheet.items.size();
  }
  EXPECT_EQ(shown, 2u * Windows);

  ForgetTheRecords();
  EXPECT_EQ(control::LiveObjects(), liveAtStart) << control::LiveObjectsListing();
  const std::optional<std::size_t> heap = control::HeapInUse();
  if (heap && heapAtStart) {
    // A binding of each destroyed window kept, with its manager, would be some 200 bytes.
    EXPECT_LT(*heap, *heapAtStart + 16 * 1024) << "at start " << *heapAtStart;
  }
}

// A sheet that never asks for its data (as in an elevated process) leaves its share on the
// window; once the window is destroyed, the next share lets go of it and of its items.
TEST_F(WindowLifetime, AShareWhoseSheetNeverAskedGoesWithItsWindow) {
  constexpr int Entries = 1000;
  ShareOnTheHostsWindow();
  ForgetTheRecords();
  const std::size_t liveAtStart = control::LiveObjects();
  control::RaiseNoDataRequests();
  {
    control::TestWindow window;
    std::u16string list;
    for (int entry = 0; entry < Entries; ++entry) list += u"C:\\d\\b.txt ";
    ASSERT_EQ(Share(window.Handle(), list), 1);
    control::PumpUntilIdle();
    // The share replaced the host window's, and its items are held.
    EXPECT_GE(control::LiveObjects(), liveAtStart + Entries);
    window.Destroy();
  }
  ForgetTheRecords();
  ShareOnTheHostsWindow();
  EXPECT_EQ(control::LiveObjects(), liveAtStart) << control::LiveObjectsListing();
}

// Two copies of the library, each with its own binding on one window, show their sheets
// one after the other; the platform's data request belongs to the latest sheet, and its
// share alone answers it, whole: the title, no description (the second share has none)
// and the items. Once the window is destroyed, each copy's next share takes its handler off
// the window's manager.
TEST_F(WindowLifetime, TwoCopiesOnOneWindowAnswerWithTheLatestSheetsShareAlone) {
  const test_support::LibraryCopy copy;
  auto other = std::make_unique<test_support::LibraryModule>(copy.Path());
  ASSERT_TRUE(other->Loaded()) << other->Failure();
  {
    control::TestWindow window;
    control::RaiseDataRequestsOnTheWindowsThread();
    ASSERT_EQ(Share(window.Handle(), u"C:\\d\\a.txt", u"first", u"the first copy's"), 1);
    const control::Text list = Path(u"C:\\e\\c.txt");
    const control::Text title = control::TextOf(u"second");
    const control::Text description = control::TextOf(u"");
    ASSERT_EQ(other->ShareThisList(window.Handle(), list.c_str(), title.c_str(), description.c_str()), 1);
    control::PumpUntilIdle();

    const std::vector<control::SheetRecord> sheets = control::Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    // The first sheet's request, which the platform would not raise once the second sheet
    // is shown, has the second share's answer; the second sheet's has none left.
    EXPECT_EQ(sheets[0].failure, "");
    EXPECT_EQ(sheets[0].title, u"second");
    EXPECT_FALSE(sheets[0].descriptionSet);
    EXPECT_EQ(NamesOf(sheets[0]), Names{u"c.txt"});
    EXPECT_EQ(sheets[1].failure, "title missing");
    window.Destroy();
  }
  // Each copy's next share looks at its bindings again, and binds no window: each takes its
  // handler off the destroyed window's manager and lets go of it, so that the manager goes.
  ForgetTheRecords();
  control::FailCallsFrom("GetForWindow", 1, E_FAIL);
  const std::size_t liveBefore = control::LiveObjects();
  ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt"), 1);
  const control::Text list = Path(u"C:\\d\\b.txt");
  const control::Text title = control::TextOf(u"T");
  ASSERT_EQ(other->ShareThisList(Window(), list.c_str(), title.c_str(), title.c_str()), 1);
  control::PumpUntilIdle();
  EXPECT_TRUE(control::Sheets().empty());
  // Each copy's latest share holds one item, as before; the manager is gone.
  EXPECT_EQ(control::LiveObjects() + 1, liveBefore) << control::LiveObjectsListing();
  other.reset();
}

}  // namespace
}  // namespace quillon::share_test
