// The share sheet: the data request raised through the window's own manager, the items
// read through either iterator way, and the failures the platform reports.
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "sim/classes/data_transfer.h"
#include "sim/core/journal.h"
#include "tests/sim/share_fakes.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/fake_storage_item.h"

namespace quillon::simtest {
namespace {

// Follows a share from ShowShareUIForWindow to the record the simulated sheet leaves. Attach gets
// a window's manager and registers a handler; showing the sheet raises the request, the handler
// fills the package, and the sheet reads the items. Depending on mode and delivery, the request
// runs inside the call or waits in a thread's queue for PumpMessages. Failures of the share itself
// are looked up in the record, since the call still returns S_OK. Window makes a handle from a
// number for tests that need no owning thread, and sim::CreateThreadWindow gives one with a queue.
HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

using test_support::FakeObject;
using test_support::FakeStorageItem;
using test_support::ItemKind;
using test_support::LiveFakes;

constexpr HRESULT WrongThread = static_cast<HRESULT>(0x8001010Eu);  // RPC_E_WRONG_THREAD

class ShareSheetTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The tests compare with this count instead of zero, so fakes alive before the test do not
    // matter.
    fakesAtStart_ = LiveFakes().load();
    interop_ = Factory<abi::IDataTransferManagerInterop>(u"Windows.ApplicationModel.DataTransfer.DataTransferManager");
  }
  void TearDown() override {
    // Waits first, so that no request or read is still running when the handlers and managers are
    // released. The fakes are counted after the base teardown, so that references dropped there
    // are taken into account.
    sim::WaitUntilIdle();
    for (abi::IDataTransferManager* manager : managers_) manager->Release();
    for (RequestHandler* handler : handlers_) handler->Release();
    interop_->Release();
    SimTest::TearDown();
    EXPECT_EQ(LiveFakes().load(), fakesAtStart_);
  }

  // A handler attached to the window's manager; the fixture keeps both.
  RequestHandler* Attach(HWND window, INT64* token = nullptr) {
    void* manager = nullptr;
    EXPECT_EQ(interop_->GetForWindow(window, abi::IidOf<abi::IDataTransferManager>, &manager), S_OK);
    // The vector owns the reference GetForWindow returned. Attaching twice to one window stores
    // the same manager twice, with a reference for each entry, so the releases in TearDown
    // balance.
    managers_.push_back(static_cast<abi::IDataTransferManager*>(manager));
    auto* handler = new RequestHandler;
    handlers_.push_back(handler);
    abi::EventRegistrationToken registration{};
    EXPECT_EQ(managers_.back()->add_DataRequested(handler, &registration), S_OK);
    if (token != nullptr) *token = registration.value;
    return handler;
  }

  // Makes item0 to item4, of which item2 is a folder, so that both kinds pass through the sheet.
  // The iterable owns the items, and the caller releases the iterable.
  static FakeIterable* FiveItems() {
    std::vector<abi::IStorageItem*> items;
    for (int i = 0; i < 5; ++i) {
      // Adding i to the character 0 gives a single digit, so this naming holds for at most ten
      // items.
      const std::u16string name = u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      items.push_back(new FakeStorageItem(name, u"C:\\share\\" + name, i == 2 ? ItemKind::Folder : ItemKind::File));
    }
    return new FakeIterable(std::move(items));
  }

  abi::IDataTransferManagerInterop* interop_ = nullptr;
  int fakesAtStart_ = 0;
  std::vector<abi::IDataTransferManager*> managers_;
  std::vector<RequestHandler*> handlers_;
};

struct SheetCase {
  const char* name;
  sim::ShareSheetMode mode;
  int getManyCalls;  // 0 for the MoveNext way
};

class ShareSheetModeTest : public ShareSheetTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(ShareSheetModeTest, RaisesTheRequestAndReadsEveryItemInOrder) {
  const SheetCase sheet = GetParam();
  const bool later = sheet.mode.thread == sim::ShareSheetThread::WindowThread;
  sim::SetShareSheetMode(sheet.mode);
  const HWND window = sim::CreateThreadWindow();
  RequestHandler* handler = Attach(window);
  FakeIterable* items = FiveItems();
  handler->title = u"Holiday";
  // Set but empty, which the record must tell apart from a description that was not set.
  handler->description = u"";
  handler->items = items;

  // The sheet may be shown from any thread; the request comes on the window's own.
  std::thread showing([&] { EXPECT_EQ(interop_->ShowShareUIForWindow(window), S_OK); });
  // Joining first makes the next count definite: on the calling thread the request has already run
  // inside the call, otherwise it is still queued for this thread.
  showing.join();
  EXPECT_EQ(handler->invocations.load(), later ? 0 : 1);
  EXPECT_EQ(sim::PumpMessages(), later ? 1u : 0u);
  sim::WaitUntilIdle();
  EXPECT_EQ(handler->invocations.load(), 1);
  // Only the later request runs on this thread, which owns the window; the other runs on the
  // showing thread.
  EXPECT_EQ(handler->thread == std::this_thread::get_id(), later);

  const std::vector<sim::SheetRecord> sheets = sim::SheetsForWindow(window);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0].finished);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].title, u"Holiday");
  EXPECT_TRUE(sheets[0].titleSet);
  EXPECT_TRUE(sheets[0].descriptionSet);
  EXPECT_EQ(sheets[0].description, u"");
  ASSERT_EQ(sheets[0].items.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const std::u16string name = u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    EXPECT_EQ(sheets[0].items[i].name, name);
    EXPECT_EQ(sheets[0].items[i].path, u"C:\\share\\" + name);
    EXPECT_EQ(sheets[0].items[i].kind, i == 2 ? sim::ItemKind::Folder : sim::ItemKind::File);
  }
  // The test's own reference keeps the iterable, and with it the counters, alive after the sheet
  // has finished.
  EXPECT_EQ(items->calls.getMany.load(), sheet.getManyCalls);
  EXPECT_EQ(items->calls.moveNext.load() > 0, sheet.getManyCalls == 0);
  items->Release();
}

// The GetMany counts follow from five items. In twos the calls give 2, 2 and 1, and the short
// third one ends the reading, so 3. A batch of five comes back full, which does not show the end,
// so a second call has to return nothing, which makes 2.
INSTANTIATE_TEST_SUITE_P(
    Ways, ShareSheetModeTest,
    ::testing::Values(
        SheetCase{"MoveNextOnCaller", {sim::ShareSheetThread::Calling, sim::ShareEnumeration::MoveNext}, 0},
        SheetCase{"MoveNextLaterOnTheWindowsThread",
                  {sim::ShareSheetThread::WindowThread, sim::ShareEnumeration::MoveNext},
                  0},
        SheetCase{"GetManyInPairs", {sim::ShareSheetThread::Calling, sim::ShareEnumeration::GetMany, 2}, 3},
        SheetCase{"GetManyExactBatch", {sim::ShareSheetThread::WindowThread, sim::ShareEnumeration::GetMany, 5}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that no thread owns has no queue for a later request.
TEST_F(ShareSheetTest, ALaterRequestNeedsAWindowOfAThread) {
  sim::SetShareSheetMode({.thread = sim::ShareSheetThread::WindowThread});
  RequestHandler* handler = Attach(Window(0x12));
  handler->title = u"T";
  // The call itself succeeds; that nothing could be queued shows only in the record.
  EXPECT_EQ(interop_->ShowShareUIForWindow(Window(0x12)), S_OK);
  EXPECT_EQ(sim::PumpMessages(), 0u);
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "no thread owns the window");
  EXPECT_EQ(handler->invocations.load(), 0);
}

// A data request handler attached from a single-threaded apartment is called there: a
// sheet shown from another thread raises it from the apartment's queue, when the thread
// pumps; in the completing-thread form, inside ShowShareUIForWindow on the showing thread.
TEST_F(ShareSheetTest, TheDataRequestIsRaisedInTheApartmentOfItsHandler) {
  for (const sim::Delivery delivery : {sim::Delivery::RegisteringApartment, sim::Delivery::CompletingThread}) {
    const bool inApartment = delivery == sim::Delivery::RegisteringApartment;
    SCOPED_TRACE(inApartment ? "registering apartment" : "completing thread");
    sim::SetDelivery(delivery);
    // Has to come before Attach, because the handler belongs to the apartment in which it is
    // registered. Each pass leaves its apartment at the end, so the next starts outside one.
    sim::EnterApartment(sim::Apartment::SingleThreaded);
    const HWND window = sim::CreateThreadWindow();
    RequestHandler* handler = Attach(window);
    handler->title = u"T";
    std::thread::id showing;
    std::thread([&] {
      showing = std::this_thread::get_id();
      EXPECT_EQ(interop_->ShowShareUIForWindow(window), S_OK);
    }).join();
    // The showing thread has been joined, so its call has returned: with delivery to the apartment
    // the request is still queued and the count is 0, in the other form it has already run.
    EXPECT_EQ(handler->invocations.load(), inApartment ? 0 : 1);
    EXPECT_EQ(sim::PumpMessages(), inApartment ? 1u : 0u);
    sim::WaitUntilIdle();
    EXPECT_EQ(handler->invocations.load(), 1);
    EXPECT_EQ(handler->thread, inApartment ? std::this_thread::get_id() : showing);
    ASSERT_FALSE(sim::Sheets().empty());
    // The handler sets a title but no items. The record of the first pass is still in the list
    // during the second, hence back().
    EXPECT_EQ(sim::Sheets().back().failure, "nothing to share");
    sim::LeaveApartment();
  }
}

// In strict mode the window's manager, which is not agile, is reached on the window's
// thread only.
TEST_F(ShareSheetTest, StrictlyTheManagerIsReachedOnlyOnTheWindowsThread) {
  const HWND window = sim::CreateThreadWindow();
  sim::SetStrictThreads(window);
  void* manager = nullptr;
  std::thread([&] {
    void* refused = nullptr;
    EXPECT_EQ(interop_->GetForWindow(window, abi::IidOf<abi::IDataTransferManager>, &refused), WrongThread);
    EXPECT_EQ(refused, nullptr);
  }).join();
  ASSERT_EQ(interop_->GetForWindow(window, abi::IidOf<abi::IDataTransferManager>, &manager), S_OK);
  // Attach is not used here because it registers at once on this thread, and the first attempt has
  // to come from another one. The fixture still releases both objects.
  managers_.push_back(static_cast<abi::IDataTransferManager*>(manager));
  auto* handler = new RequestHandler;
  handlers_.push_back(handler);
  abi::EventRegistrationToken token{};
  std::thread([&] { EXPECT_EQ(managers_[0]->add_DataRequested(handler, &token), WrongThread); }).join();
  // The single reference is the test's own: the refused registration kept none.
  EXPECT_EQ(handler->References(), 1u);
  EXPECT_EQ(managers_[0]->add_DataRequested(handler, &token), S_OK);
  const std::vector<std::string> journal = sim::Journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "GetForWindow refused off the window's thread"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "add_DataRequested refused off the window's thread"), 1);
}

TEST_F(ShareSheetTest, AHandlerDetachedInsideTheRequestIsAnError) {
  INT64 token = 0;
  RequestHandler* handler = Attach(Window(0x13), &token);
  handler->title = u"T";
  abi::IDataTransferManager* manager = managers_.back();
  HRESULT detached = S_OK;
  // Runs from inside Invoke, while the request is being raised. It writes to a local by reference,
  // so the request must be over before the test ends, which WaitUntilIdle below sees to.
  handler->during = [&] { detached = manager->remove_DataRequested({token}); };
  interop_->ShowShareUIForWindow(Window(0x13));
  sim::WaitUntilIdle();
  EXPECT_EQ(detached, E_ILLEGAL_METHOD_CALL);
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "a handler was detached inside the data request");
  // Outside the request the same detach is fine.
  handler->during = nullptr;
  EXPECT_EQ(manager->remove_DataRequested({token}), S_OK);
}

using ShareSheetDeathTest = ShareSheetTest;

// EXPECT_EXIT runs the block in a child process, so the handler attached there does not reach this
// process's lists or its teardown. The text expected on standard error carries E_FAIL, 0x80004005.
// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(ShareSheetDeathTest, AHandlerThatReturnsAFailureEndsTheProcess) {
  EXPECT_EXIT(
      {
        RequestHandler* handler = Attach(Window(0x14));
        handler->answer = E_FAIL;
        interop_->ShowShareUIForWindow(Window(0x14));
      },
      testing::ExitedWithCode(sim::classes::HandlerFailureExit), "handler returned 0x80004005");
}

TEST_F(ShareSheetTest, TheSheetReadsItemsTheStorageClassesMade) {
  Create("docs/report.txt");
  // Asked for in capitals, while the record must give the folder's name and path as created.
  abi::IStorageFolder* docs = Folder(u"C:\\DOCS");
  ASSERT_NE(docs, nullptr);
  RequestHandler* handler = Attach(Window(0x11));
  handler->title = u"Docs";
  // As returns a further reference, which the iterable takes over and releases; the one in docs is
  // released separately at the end.
  FakeIterable* items = new FakeIterable({As<abi::IStorageItem>(docs)});
  handler->items = items;
  interop_->ShowShareUIForWindow(Window(0x11));
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_FALSE(sheets[0].descriptionSet);
  ASSERT_EQ(sheets[0].items.size(), 1u);
  EXPECT_EQ(sheets[0].items[0].name, u"docs");
  EXPECT_EQ(sheets[0].items[0].path, u"C:\\docs");
  EXPECT_EQ(sheets[0].items[0].kind, sim::ItemKind::Folder);
  items->Release();
  docs->Release();
}

TEST_F(ShareSheetTest, EachWindowHasOneManagerAndOnlyItsHandlersAreAsked) {
  INT64 first = 0;
  INT64 second = 0;
  RequestHandler* window1 = Attach(Window(0x20), &first);
  RequestHandler* window1Again = Attach(Window(0x20), &second);
  RequestHandler* window2 = Attach(Window(0x21));
  // Equal pointers for the same window show that a manager is made once and then handed out again.
  // Its tokens count up from 1, so the second handler has 2.
  EXPECT_EQ(managers_[0], managers_[1]);
  EXPECT_NE(managers_[0], managers_[2]);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // Takes away the first handler by its token; the second, on the same manager, must still be
  // asked.
  EXPECT_EQ(managers_[0]->remove_DataRequested({first}), S_OK);
  window1Again->title = u"T";

  interop_->ShowShareUIForWindow(Window(0x20));
  sim::WaitUntilIdle();
  EXPECT_EQ(window1->invocations.load(), 0);
  EXPECT_EQ(window1Again->invocations.load(), 1);
  EXPECT_EQ(window2->invocations.load(), 0);
  EXPECT_EQ(sim::SheetsForWindow(Window(0x20)).size(), 1u);
  EXPECT_TRUE(sim::SheetsForWindow(Window(0x21)).empty());
}

struct FailureCase {
  const char* name;
  // No value leaves the title unset and an empty string sets it to nothing; both count as missing.
  std::optional<std::u16string> title;
  // When false no handler is registered, and the title in the case is not used.
  bool attach;
  const char* failure;
};

class ShareSheetFailureTest : public ShareSheetTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ShareSheetFailureTest, RecordsTheFailureAndReadsNoItems) {
  const FailureCase share = GetParam();
  FakeIterable* items = FiveItems();
  if (share.attach) {
    RequestHandler* handler = Attach(Window(0x30));
    handler->title = share.title;
    handler->items = items;
  }
  EXPECT_EQ(interop_->ShowShareUIForWindow(Window(0x30)), S_OK);
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0].finished);
  EXPECT_EQ(sheets[0].failure, share.failure);
  EXPECT_TRUE(sheets[0].items.empty());
  // The items were in the package in both title cases, so zero calls of either kind shows that the
  // title is checked before anything is read.
  EXPECT_EQ(items->calls.moveNext.load() + items->calls.getMany.load(), 0);
  items->Release();
}

INSTANTIATE_TEST_SUITE_P(Failures, ShareSheetFailureTest,
                         ::testing::Values(FailureCase{"NoTitle", std::nullopt, true, "title missing"},
                                           FailureCase{"EmptyTitle", u"", true, "title missing"},
                                           FailureCase{"NoHandler", u"T", false, "no data request handler"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareSheetTest, AFailedRequestCallLeavesTheSheetWithoutTitle) {
  RequestHandler* handler = Attach(Window(0x40));
  handler->title = u"T";
  // Makes the handler's own get_Request fail. The handler still answers S_OK, so the sheet finds a
  // package without the title that was set on the handler.
  sim::FailCall("get_Request", 1, E_FAIL);
  // Aimed at the second showing, by call number, so it can be planned before the first one.
  sim::FailCall("ShowShareUIForWindow", 2, E_ACCESSDENIED);
  interop_->ShowShareUIForWindow(Window(0x40));
  EXPECT_EQ(interop_->ShowShareUIForWindow(Window(0x40)), E_ACCESSDENIED);
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);  // the refused call showed nothing
  EXPECT_EQ(sheets[0].failure, "title missing");
  // One call, from the first showing; the refused one did not reach the handler.
  EXPECT_EQ(handler->invocations.load(), 1);
}

}  // namespace
}  // namespace quillon::simtest
