// What only the native build can arrange about a window's binding: a new window that takes
// a destroyed window's handle value (the system's come back after enough windows), the
// clock of a data request that comes late, the host's own sheet on a window whose share
// never asked, and a binding made from another thread whose apartment is gone.
#include <thread>

#include "platform/abi/datatransfer.h"
#include "share/window_binding.h"
#include "tests/share/share_fixture.h"

namespace quillon::share_test {
namespace {

using Names = std::vector<std::u16string>;

// The host shows a sheet of its own on window, with no handler of its own: what the
// library's handlers put into its data request is all the sheet gets.
sim::SheetRecord HostsOwnSheet(HWND window) {
  abi::IActivationFactory* factory = nullptr;
  EXPECT_EQ(sim::GetRuntimeClassFactory(u"Windows.ApplicationModel.DataTransfer.DataTransferManager", &factory), S_OK);
  abi::IDataTransferManagerInterop* interop = nullptr;
  if (factory != nullptr) {
    factory->QueryInterface(abi::IidOf<abi::IDataTransferManagerInterop>, reinterpret_cast<void**>(&interop));
    factory->Release();
  }
  if (interop != nullptr) {
    EXPECT_EQ(interop->ShowShareUIForWindow(window), S_OK);
    interop->Release();
  }
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::SheetsForWindow(window);
  return sheets.empty() ? sim::SheetRecord{} : sheets.back();
}

class WindowReuse : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    Create({"d/a.txt", "d/b.txt"});
    sim::SetDefaultCompletion({.when = sim::Completion::Inline});
    // Only AdvanceClock moves the clock: a row at the very end of the wait must not see
    // the millisecond that the share itself took go by.
    sim::StopClock();
  }
};

// A share whose sheet never asked waits on a window that is then destroyed; a new window
// takes its handle value. The host's own sheet there gets nothing of the old share, and a
// share there binds the new window afresh and shows its own items.
TEST_F(WindowReuse, AWindowThatTakesADestroyedWindowsHandleIsBoundAfresh) {
  sim::SetShareSheetMode({.thread = sim::ShareSheetThread::Never});
  const HWND destroyed = sim::CreateThreadWindow();
  ASSERT_EQ(Share(destroyed, u"C:\\d\\a.txt", u"old"), 1);
  sim::DestroyThreadWindow(destroyed);
  sim::ReuseWindowHandle(destroyed);
  const HWND reused = sim::CreateThreadWindow();
  ASSERT_EQ(reused, destroyed);
  sim::SetShareSheetMode({});

  const sim::SheetRecord hosts = HostsOwnSheet(reused);
  EXPECT_FALSE(hosts.titleSet);
  EXPECT_TRUE(hosts.items.empty());

  ASSERT_EQ(Share(reused, u"C:\\d\\b.txt", u"new"), 1);
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::SheetsForWindow(reused);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.back().failure, "");
  EXPECT_EQ(sheets.back().title, u"new");
  EXPECT_EQ(NamesOf(sheets.back()), Names{u"b.txt"});
  EXPECT_EQ(sim::CallCount("GetForWindow"), 2u);
}

// The platform raises a sheet's data request inside ShowShareUIForWindow or soon after
// from the window's queue: a request that comes more than DataRequestWait after the sheet
// is taken for another sheet's, and gets nothing. The same holds for the host's own sheet
// shown on a window whose share's sheet never asked: within the wait it gets that share.
TEST_F(WindowReuse, AShareAnswersADataRequestOnlyWithinTheWaitAfterItsSheet) {
  struct Row {
    const char* name;
    bool hostsOwnSheet;
    ULONGLONG after;
    bool answered;
  };
  const Row rows[] = {
      {"its own sheet, at the end of the wait", false, share::DataRequestWait, true},
      {"its own sheet, just after the wait", false, share::DataRequestWait + 1, false},
      {"the host's sheet, at the end of the wait", true, share::DataRequestWait, true},
      {"the host's sheet, just after the wait", true, share::DataRequestWait + 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HWND window = sim::CreateThreadWindow();
    sim::SetShareSheetMode(
        {.thread = row.hostsOwnSheet ? sim::ShareSheetThread::Never : sim::ShareSheetThread::WindowThread});
    ASSERT_EQ(Share(window, u"C:\\d\\a.txt", u"ours"), 1);
    sim::WaitUntilIdle();
    sim::AdvanceClock(row.after);
    sim::SheetRecord sheet;
    if (row.hostsOwnSheet) {
      sim::SetShareSheetMode({});
      sheet = HostsOwnSheet(window);
    } else {
      sim::PumpMessages();
      sim::WaitUntilIdle();
      sheet = sim::SheetsForWindow(window).back();
    }
    EXPECT_EQ(sheet.titleSet, row.answered);
    EXPECT_EQ(NamesOf(sheet), row.answered ? Names{u"a.txt"} : Names{});
    sim::DestroyThreadWindow(window);
  }
}

// A share from another thread's single-threaded apartment binds the window there; once that
// thread has ended, a share from the window's own thread binds it afresh and its sheet shows
// its items. With the platform's thread rules the other thread cannot bind it at all.
TEST_F(WindowReuse, AWindowBoundFromAThreadThatEndedIsBoundAfreshOnItsOwn) {
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "thread rules kept" : "no thread rules");
    sim::EnterApartment(sim::Apartment::SingleThreaded);
    const HWND window = sim::CreateThreadWindow();
    if (strict) sim::SetStrictThreads(window);
    int fromOther = -1;
    std::thread([&] {
      sim::EnterApartment(sim::Apartment::SingleThreaded);
      fromOther = Share(window, u"C:\\d\\a.txt", u"from another thread");
    }).join();
    EXPECT_EQ(fromOther, strict ? 0 : 1);
    ASSERT_EQ(Share(window, u"C:\\d\\b.txt", u"own"), 1);
    sim::PumpMessages();
    sim::WaitUntilIdle();
    const std::vector<sim::SheetRecord> sheets = sim::SheetsForWindow(window);
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.back().failure, "");
    EXPECT_EQ(sheets.back().title, u"own");
    EXPECT_EQ(NamesOf(sheets.back()), Names{u"b.txt"});
    sim::DestroyThreadWindow(window);
    sim::LeaveApartment();
    // The next round's library binds as a fresh one would.
    ASSERT_TRUE(Unload());
    control::Reset();
    sim::SetDefaultCompletion({.when = sim::Completion::Inline});
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }
}

}  // namespace
}  // namespace quillon::share_test
