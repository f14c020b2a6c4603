// A host that frees the library while a share is under way, in both builds (under Wine on
// the shipped DLL): the first binding pinned the module, so the host's free drops only its
// own reference, and the library finishes what it started in its own code.
#include <string>
#include <vector>

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::share_test {
namespace {

using Names = std::vector<std::u16string>;

using control::NamesOf;

class FreedDuringAShare : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::ShareTree);
  }
};

// Every lookup completes inside the call that starts it, and the host frees the library
// while the sheet holds the collection: the sheet reads every item, and the pinned library
// keeps exactly what the next share needs (the two factories, the window's manager and the
// latest share's three items); every lookup, folder, request and package has gone.
TEST_F(FreedDuringAShare, WhileTheSheetHoldsTheCollection) {
  const std::size_t before = control::LiveObjects();
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt C:\\d\\b.txt C:\\d\\c.txt", u"Holiday"), 1);
  EXPECT_FALSE(module_->Unload());
  EXPECT_TRUE(module_->InProcess());
  control::PumpUntilIdle();
  const std::size_t factories = control::HeldFactoriesAreLive ? 2 : 0;
  EXPECT_EQ(control::LiveObjects(), before + factories + 4) << control::LiveObjectsListing();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].title, u"Holiday");
  EXPECT_EQ(NamesOf(sheets[0]), (Names{u"a.txt", u"b.txt", u"c.txt"}));
}

// The host frees the library while the walk waits for its lookups, and so before the sheet,
// raised later on the window's thread, asks for its data: the pinned library finishes the
// walk and answers the sheet, which reads every item.
TEST_F(FreedDuringAShare, WhileTheWalkAndTheSheetArePending) {
  control::RaiseDataRequestsOnTheWindowsThread();
  control::SetDefaultCompletion({.when = control::Completion::Held});
  ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt C:\\A\\x.txt C:\\d\\b.txt", u"Holiday"), 1);
  EXPECT_FALSE(module_->Unload());
  EXPECT_TRUE(module_->InProcess());
  // The held lookup completes on a worker, and so does every one after it.
  control::SetDefaultCompletion({});
  control::CompleteAllHeld();
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetItemAsync"), 3u);
  EXPECT_EQ(control::CallCount("get_Request"), 0u);
  control::PumpMessages();
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("get_Request"), 1u);
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(NamesOf(sheets[0]), (Names{u"a.txt", u"x.txt", u"b.txt"}));
}

}  // namespace
}  // namespace quillon::share_test
