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
control::SheetRecord HostsOwnSheet(HWND window) {
  abi::IActivationFactory* factory = nullptr;
  EXPECT_EQ(control::GetRuntimeClassFactory(u"Windows.ApplicationModel.DataTransfer.DataTransferManager", &factory),
            S_OK);
  abi::IDataTransferManagerInterop* interop = nullptr;
  if (factory != nullptr) {
    factory->QueryInterface(abi::IidOf<abi::IDataTransferManagerInterop>, reinterpret_cast<void**>(&interop));
    factory->Release();
  }
  if (interop != nullptr) {
    EXPECT_EQ(interop->ShowShareUIForWindow(window), S_OK);
    interop->Release();
  }
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::SheetsForWindow(window);
  return sheets.empty() ? control::SheetRecord{} : sheets.back();
}

class WindowReuse : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    Create({"d/a.txt", "d/b.txt"});
    control::SetDefaultCompletion({.when = control::Completion::Inline});
  }
};

// A share whose sheet never asked waits on a window that is then destroyed; a new window
// takes its handle value. The host's own sheet there gets nothing of the old share, and a
// share there binds the new window afresh and shows its own items.
TEST_F(WindowReuse, AWindowThatTakesADestroyedWindowsHandleIsBoundAfresh) {
  control::RaiseNoDataRequests();
  const HWND destroyed = control::CreateThreadWindow();
  ASSERT_EQ(Share(destroyed, u"C:\\d\\a.txt", u"old"), 1);
  control::DestroyThreadWindow(destroyed);
  control::ReuseWindowHandle(destroyed);
  const HWND reused = control::CreateThreadWindow();
  ASSERT_EQ(reused, destroyed);
  control::RaiseDataRequestsInTheCall();

  const control::SheetRecord hosts = HostsOwnSheet(reused);
  EXPECT_FALSE(hosts.titleSet);
  EXPECT_TRUE(hosts.items.empty());

  ASSERT_EQ(Share(reused, u"C:\\d\\b.txt", u"new"), 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::SheetsForWindow(reused);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.back().failure, "");
  EXPECT_EQ(sheets.back().title, u"new");
  EXPECT_EQ(NamesOf(sheets.back()), Names{u"b.txt"});
  EXPECT_EQ(control::CallCount("GetForWindow"), 2u);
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
  // The clock moves only as the test moves it.
  control::StopClock();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HWND window = control::CreateThreadWindow();
    if (row.hostsOwnSheet) {
      control::RaiseNoDataRequests();
    } else {
      control::RaiseDataRequestsOnTheWindowsThread();
    }
    ASSERT_EQ(Share(window, u"C:\\d\\a.txt", u"ours"), 1);
    control::WaitUntilIdle();
    control::AdvanceClock(row.after);
    control::SheetRecord sheet;
    if (row.hostsOwnSheet) {
      control::RaiseDataRequestsInTheCall();
      sheet = HostsOwnSheet(window);
    } else {
      control::PumpMessages();
      control::WaitUntilIdle();
      sheet = control::SheetsForWindow(window).back();
    }
    EXPECT_EQ(sheet.titleSet, row.answered);
    EXPECT_EQ(NamesOf(sheet), row.answered ? Names{u"a.txt"} : Names{});
    control::DestroyThreadWindow(window);
  }
}

// A share from another thread's single-threaded apartment binds the window there; once that
// thread has ended, a share from the window's own thread binds it afresh and its sheet shows
// its items. With the platform's thread rules the other thread cannot bind it at all.
TEST_F(WindowReuse, AWindowBoundFromAThreadThatEndedIsBoundAfreshOnItsOwn) {
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "thread rules kept" : "no thread rules");
    control::EnterSingleThreadedApartment();
    const HWND window = control::CreateThreadWindow();
    if (strict) control::SetStrictThreads(window);
    int fromOther = -1;
    std::thread([&] {
      control::EnterSingleThreadedApartment();
      fromOther = Share(window, u"C:\\d\\a.txt", u"from another thread");
    }).join();
    EXPECT_EQ(fromOther, strict ? 0 : 1);
    ASSERT_EQ(Share(window, u"C:\\d\\b.txt", u"own"), 1);
    control::PumpMessages();
    control::WaitUntilIdle();
    const std::vector<control::SheetRecord> sheets = control::SheetsForWindow(window);
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.back().failure, "");
    EXPECT_EQ(sheets.back().title, u"own");
    EXPECT_EQ(NamesOf(sheets.back()), Names{u"b.txt"});
    control::DestroyThreadWindow(window);
    control::LeaveApartment();
    // The next round's library binds as a fresh one would.
    ASSERT_TRUE(Unload());
    control::Reset();
    control::SetDefaultCompletion({.when = control::Completion::Inline});
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }
}

}  // namespace
}  // namespace quillon::share_test
