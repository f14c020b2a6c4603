// Completion of simulated operations: exactly once in every mode, attach after completion,
// results after failure and cancellation, and release from inside the handler.
#include <atomic>
#include <mutex>
#include <vector>

#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

using FolderHandler = RecordingHandler<abi::IStorageFolder*>;

// Starts one folder lookup under a chosen completion plan, so that each test decides when and how
// the operation ends. The tests own the reference they get back and release it themselves.
class AsyncOperationTest : public SimTest {
 protected:
  // The plan is armed before the call because it applies to the next GetFolderFromPathAsync; armed
  // afterwards it would miss this lookup. A failed call is reported as a test failure and the
  // helper still returns, with null if nothing was written.
  abi::FolderOperation* StartRootLookup(sim::CompletionPlan plan, std::u16string_view path = u"C:\\") {
    sim::PlanNextCompletion("GetFolderFromPathAsync", plan);
    abi::FolderOperation* operation = nullptr;
    EXPECT_EQ(Folders()->GetFolderFromPathAsync(Text(path).Get(), &operation), S_OK);
    return operation;
  }
};

// One completion mode and the thread its handler must run on. With both flags false, as for
// Worker, neither thread is demanded, since the race decides it.
struct ModeCase {
  const char* name;
  sim::Completion when;
  bool invokedWhileAttaching;  // the handler runs inside put_Completed, on the test's thread
  bool invokedOnWorker;        // the handler runs on another thread
};

class CompletionModeTest : public AsyncOperationTest, public ::testing::WithParamInterface<ModeCase> {};

// Follows one operation through a whole life: attach, completion, a refused second attach, then
// the results. The same body serves every mode, so the checks that differ hang on the case's
// flags.
TEST_P(CompletionModeTest, InvokesTheHandlerExactlyOnceAndRefusesASecond) {
  const ModeCase mode = GetParam();
  abi::FolderOperation* operation = StartRootLookup({mode.when});
  ASSERT_NE(operation, nullptr);
  auto* handler = new FolderHandler;
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  // A worker may already have run the handler by now; only a run on this thread was inside
  // put_Completed. Worker races the attach, so either may happen there.
  const bool invokedInside = handler->invocations.load() == 1 && handler->thread == std::this_thread::get_id();
  if (mode.when != sim::Completion::Worker) {
    EXPECT_EQ(invokedInside, mode.invokedWhileAttaching);
  }
  // A held operation must not have called its handler yet, and ends only when completed by its id.
  // The id works once: the second CompleteHeld finds nothing held under it and returns false.
  if (mode.when == sim::Completion::Held) {
    const std::vector<sim::HeldOperation> held = sim::HeldOperations();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].call, "GetFolderFromPathAsync");
    EXPECT_EQ(handler->invocations.load(), 0);
    EXPECT_TRUE(sim::CompleteHeld(held[0].id));
    EXPECT_FALSE(sim::CompleteHeld(held[0].id));
  }
  // The counts and the thread below are final only once the workers are done; read earlier, a
  // Worker or AfterAttach completion might still be on its way.
  sim::WaitUntilIdle();

  EXPECT_EQ(handler->invocations.load(), 1);
  EXPECT_EQ(handler->status.load(), abi::AsyncStatus::Completed);
  if (mode.invokedWhileAttaching) {
    EXPECT_EQ(handler->thread, std::this_thread::get_id());
  }
  if (mode.invokedOnWorker) {
    EXPECT_NE(handler->thread, std::this_thread::get_id());
  }

  // An operation takes one handler in its life, even after the first has run. The wait that
  // follows gives a wrongly queued call time to show up before both counts are checked.
  auto* second = new FolderHandler;
  EXPECT_EQ(operation->put_Completed(second), E_ILLEGAL_DELEGATE_ASSIGNMENT);
  sim::WaitUntilIdle();
  EXPECT_EQ(second->invocations.load(), 0);
  EXPECT_EQ(handler->invocations.load(), 1);

  // Refusing the second handler must not spoil the outcome: the results can still be fetched and
  // name the folder that was looked up.
  abi::IStorageFolder* folder = nullptr;
  ASSERT_EQ(operation->GetResults(&folder), S_OK);
  ASSERT_NE(folder, nullptr);
  abi::IStorageItem* item = As<abi::IStorageItem>(folder);
  abi::HSTRING path = nullptr;
  EXPECT_EQ(item->get_Path(&path), S_OK);
  EXPECT_EQ(Take(path), u"C:\\");
  item->Release();
  folder->Release();
  second->Release();
  handler->Release();
  operation->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, CompletionModeTest,
                         ::testing::Values(ModeCase{"Worker", sim::Completion::Worker, false, false},
                                           ModeCase{"AfterAttach", sim::Completion::AfterAttach, false, true},
                                           ModeCase{"BeforeAttach", sim::Completion::BeforeAttach, true, false},
                                           ModeCase{"Inline", sim::Completion::Inline, true, false},
                                           ModeCase{"Held", sim::Completion::Held, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each handler is attached a little later than the one before, so that over the
// operations the attach meets every moment of the worker's completion, from well before
// it to after it.
TEST_F(AsyncOperationTest, ManyWorkerCompletionsRacingTheAttachEachInvokeOnce) {
  std::vector<abi::FolderOperation*> operations;
  std::vector<FolderHandler*> handlers;
  for (int i = 0; i < 2000; ++i) {
    operations.push_back(StartRootLookup({sim::Completion::Worker}));
    handlers.push_back(new FolderHandler);
    // The spin grows by 30 steps with each operation and starts over every 200: operation 0
    // attaches at once, operation 199 after 5970 steps, operation 200 at once again. The 2000
    // operations thus sweep the range ten times. Counting in an atomic keeps the delay from being
    // optimised away in practice.
    std::atomic<int> steps{0};
    while (steps.fetch_add(1, std::memory_order_relaxed) < (i % 200) * 30) {
    }
    ASSERT_EQ(operations.back()->put_Completed(handlers.back()), S_OK);
  }
  sim::WaitUntilIdle();
  // How many attaches came after the completion depends on the machine's timing, so the number is
  // only recorded with the test's result and never checked.
  int attachedAfterTheEnd = 0;  // invoked at once by put_Completed, on this thread
  for (std::size_t i = 0; i < operations.size(); ++i) {
    EXPECT_EQ(handlers[i]->invocations.load(), 1) << i;
    if (handlers[i]->thread == std::this_thread::get_id()) ++attachedAfterTheEnd;
    handlers[i]->Release();
    operations[i]->Release();
  }
  RecordProperty("attached_after_the_end", attachedAfterTheEnd);
}

// A plan for an operation and what must then be seen: the code GetResults returns and the status
// reported. For a failing plan, its failure is also the expected error code.
struct EndCase {
  const char* name;
  sim::CompletionPlan plan;
  HRESULT results;
  abi::AsyncStatus status;
};

class OperationEndTest : public AsyncOperationTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OperationEndTest, GetResultsFailsUnlessCompletedAndLeavesTheCallersValue) {
  const EndCase end = GetParam();
  abi::FolderOperation* operation = StartRootLookup(end.plan);
  auto* handler = new FolderHandler;
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  sim::WaitUntilIdle();

  // The marker is a non-null value to recognise later and is never used as a folder. Comparing
  // against it shows that a failing GetResults writes nothing, not even null.
  auto* marker = reinterpret_cast<abi::IStorageFolder*>(operation);
  abi::IStorageFolder* folder = marker;
  EXPECT_EQ(operation->GetResults(&folder), end.results);
  EXPECT_EQ(folder, marker);
  abi::IAsyncInfo* info = As<abi::IAsyncInfo>(operation);
  ASSERT_NE(info, nullptr);
  // Starts as Completed, which none of the cases expects, so a get_Status that succeeds without
  // writing would be caught.
  abi::AsyncStatus status = abi::AsyncStatus::Completed;
  EXPECT_EQ(info->get_Status(&status), S_OK);
  EXPECT_EQ(status, end.status);
  if (end.status == abi::AsyncStatus::Error) {
    HRESULT code = S_OK;
    EXPECT_EQ(info->get_ErrorCode(&code), S_OK);
    EXPECT_EQ(code, end.plan.failure);
  }
  // Failure and cancellation call the handler just as success does; only the operation that is
  // still held has not called it.
  EXPECT_EQ(handler->invocations.load(), end.status == abi::AsyncStatus::Started ? 0 : 1);
  info->Release();
  handler->Release();
  operation->Release();
}

// A failed operation hands its own failure to GetResults, while a cancelled and an unfinished one
// both answer E_ILLEGAL_METHOD_CALL and differ only in their status.
INSTANTIATE_TEST_SUITE_P(
    Ends, OperationEndTest,
    ::testing::Values(
        EndCase{"Failed",
                {sim::Completion::Worker, static_cast<HRESULT>(0x80070005u)},
                static_cast<HRESULT>(0x80070005u),
                abi::AsyncStatus::Error},
        EndCase{"Cancelled", {sim::Completion::Worker, S_OK, true}, E_ILLEGAL_METHOD_CALL, abi::AsyncStatus::Canceled},
        EndCase{"NotFinished", {sim::Completion::Held}, E_ILLEGAL_METHOD_CALL, abi::AsyncStatus::Started}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncOperationTest, CancelOfAHeldOperationEndsItOnceAndItsLaterReleaseDoesNothing) {
  abi::FolderOperation* operation = StartRootLookup({sim::Completion::Held});
  auto* handler = new FolderHandler;
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  abi::IAsyncInfo* info = As<abi::IAsyncInfo>(operation);
  EXPECT_EQ(info->Cancel(), S_OK);
  // Checked without waiting first, so Cancel must have called the handler by the time it returns.
  EXPECT_EQ(handler->invocations.load(), 1);
  EXPECT_EQ(handler->status.load(), abi::AsyncStatus::Canceled);
  // The cancelled operation has already ended, so completing whatever is held must not call its
  // handler a second time or change its result.
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  EXPECT_EQ(handler->invocations.load(), 1);
  abi::IStorageFolder* folder = nullptr;
  EXPECT_EQ(operation->GetResults(&folder), E_ILLEGAL_METHOD_CALL);
  info->Release();
  handler->Release();
  operation->Release();
}

TEST_F(AsyncOperationTest, AnOperationReleasedFromInsideItsOwnHandlerSurvivesTheCall) {
  abi::FolderOperation* operation = StartRootLookup({sim::Completion::Held});
  auto* handler = new FolderHandler;
  abi::IStorageFolder* folder = nullptr;
  // The results are fetched before the release, while the test's reference still counts. After it,
  // the operation must keep itself alive until the handler returns.
  handler->onInvoke = [&](abi::FolderOperation* completed) {
    completed->GetResults(&folder);
    operation->Release();  // the test's last reference
    operation = nullptr;
  };
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  handler->Release();  // the operation holds the only reference now
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  // The test has given up its handler reference, so it cannot read the handler's counts; the
  // pointer cleared inside the handler is the proof that it ran. The folder has its own reference
  // and outlives the operation.
  EXPECT_EQ(operation, nullptr);
  ASSERT_NE(folder, nullptr);
  folder->Release();
}

TEST_F(AsyncOperationTest, HeldOperationsCompleteInTheOrderTheTestReleasesThem) {
  Create("a/");
  Create("b/");
  // Handlers of held operations run on worker threads, so the shared list needs a lock.
  std::mutex lock;
  std::vector<std::string> order;
  abi::FolderOperation* first = StartRootLookup({sim::Completion::Held}, u"C:\\a");
  abi::FolderOperation* second = StartRootLookup({sim::Completion::Held}, u"C:\\b");
  auto* firstHandler = new FolderHandler;
  auto* secondHandler = new FolderHandler;
  firstHandler->onInvoke = [&](abi::FolderOperation*) {
    std::lock_guard guard(lock);
    order.push_back("a");
  };
  secondHandler->onInvoke = [&](abi::FolderOperation*) {
    std::lock_guard guard(lock);
    order.push_back("b");
  };
  first->put_Completed(firstHandler);
  second->put_Completed(secondHandler);
  const std::vector<sim::HeldOperation> held = sim::HeldOperations();
  ASSERT_EQ(held.size(), 2u);
  // Completes the second lookup first. The test relies on HeldOperations listing lookups in the
  // order they started, so held[1] is the one for b. Waiting before the next completion keeps the
  // two handlers from overlapping, which would leave the recorded order to chance.
  sim::CompleteHeld(held[1].id);
  sim::WaitUntilIdle();
  sim::CompleteHeld(held[0].id);
  sim::WaitUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
  firstHandler->Release();
  secondHandler->Release();
  first->Release();
  second->Release();
}

}  // namespace
}  // namespace quillon::simtest
