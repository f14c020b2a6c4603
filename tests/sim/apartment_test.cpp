// Where the simulated platform calls a handler back: in the apartment it was attached from
// (a single-threaded one only while its thread pumps, the multithreaded one on a worker),
// anywhere when it is agile or in the completing-thread form, and nowhere once its
// single-threaded apartment is gone, the handler released all the same.
#include <atomic>
#include <thread>

#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

using Handler = abi::IAsyncOperationCompletedHandler<abi::IStorageFolder*>;

// What became of a handler, kept apart from it, since it may be gone.
struct Noted {
  std::atomic<int> invocations{0};
  std::atomic<bool> released{false};
  std::thread::id thread;
};

// Notes the thread of each invocation and its last release; agile when it answers
// IAgileObject too.
template <class... Extras>
class NotingHandler final : public test_support::FakeObject<Handler, Extras...> {
 public:
  explicit NotingHandler(Noted& noted) : noted_(noted) {
    this->WhenReleased([this] { noted_.released.store(true); });
  }
  HRESULT QUILLON_STDCALL Invoke(abi::FolderOperation*, abi::AsyncStatus) noexcept override {
    noted_.thread = std::this_thread::get_id();
    noted_.invocations.fetch_add(1);
    return S_OK;
  }

 private:
  Noted& noted_;
};

Handler* MakeHandler(Noted& noted, bool agile) {
  if (agile) return new NotingHandler<abi::IAgileObject>(noted);
  return new NotingHandler<>(noted);
}

// Waits for the workers from a thread of the multithreaded apartment: the calling thread
// does not pump meanwhile.
void WaitWithoutPumping() {
  std::thread([] { sim::WaitUntilIdle(); }).join();
}

class ApartmentTest : public SimTest {
 protected:
  void TearDown() override {
    sim::LeaveApartment();
    SimTest::TearDown();
  }

  // A lookup that completes on a worker started by the attach, or as planned.
  abi::FolderOperation* StartLookup(sim::Completion when = sim::Completion::AfterAttach) {
    sim::PlanNextCompletion("GetFolderFromPathAsync", {when});
    abi::FolderOperation* operation = nullptr;
    EXPECT_EQ(Folders()->GetFolderFromPathAsync(Text(u"C:\\").Get(), &operation), S_OK);
    return operation;
  }
};

TEST_F(ApartmentTest, FromASingleThreadedApartmentTheHandlerRunsOnItsThreadOnlyWhenItPumps) {
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  abi::FolderOperation* operation = StartLookup();
  Noted noted;
  Handler* handler = MakeHandler(noted, false);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  // The operation completes, its handler waits in the queue.
  WaitWithoutPumping();
  abi::IAsyncInfo* info = As<abi::IAsyncInfo>(operation);
  ASSERT_NE(info, nullptr);
  abi::AsyncStatus status = abi::AsyncStatus::Started;
  EXPECT_EQ(info->get_Status(&status), S_OK);
  EXPECT_EQ(status, abi::AsyncStatus::Completed);
  info->Release();
  EXPECT_EQ(noted.invocations.load(), 0);

  EXPECT_EQ(sim::PumpMessages(), 1u);
  EXPECT_EQ(noted.invocations.load(), 1);
  EXPECT_EQ(noted.thread, std::this_thread::get_id());
  EXPECT_EQ(sim::PumpMessages(), 0u);
  operation->Release();
  handler->Release();
  EXPECT_TRUE(noted.released.load());
}

TEST_F(ApartmentTest, WaitingUntilIdleOnTheApartmentsThreadPumpsItsQueue) {
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  abi::FolderOperation* operation = StartLookup();
  Noted noted;
  Handler* handler = MakeHandler(noted, false);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  sim::WaitUntilIdle();
  EXPECT_EQ(noted.invocations.load(), 1);
  EXPECT_EQ(noted.thread, std::this_thread::get_id());
  operation->Release();
  handler->Release();
}

struct WorkerCase {
  const char* name;
  bool singleThreaded;
  bool agile;
  sim::Delivery delivery;
};
void PrintTo(const WorkerCase& c, std::ostream* out) { *out << c.name; }

class CalledOnAWorker : public ApartmentTest, public testing::WithParamInterface<WorkerCase> {};

TEST_P(CalledOnAWorker, WithoutTheAttachingThreadPumping) {
  const WorkerCase& c = GetParam();
  sim::SetDelivery(c.delivery);
  if (c.singleThreaded) sim::EnterApartment(sim::Apartment::SingleThreaded);
  abi::FolderOperation* operation = StartLookup();
  Noted noted;
  Handler* handler = MakeHandler(noted, c.agile);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  WaitWithoutPumping();
  EXPECT_EQ(noted.invocations.load(), 1);
  EXPECT_NE(noted.thread, std::this_thread::get_id());
  EXPECT_EQ(sim::PumpMessages(), 0u);
  operation->Release();
  handler->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CalledOnAWorker,
    testing::Values(WorkerCase{"FromTheMultithreadedApartment", false, false, sim::Delivery::RegisteringApartment},
                    WorkerCase{"AgileFromASingleThreadedOne", true, true, sim::Delivery::RegisteringApartment},
                    WorkerCase{"InTheCompletingThreadForm", true, false, sim::Delivery::CompletingThread}),
    [](const testing::TestParamInfo<WorkerCase>& info) { return info.param.name; });

// A handler attached from the multithreaded apartment, whose operation a single-threaded
// apartment's thread ends (by cancelling it), is called on a worker, not there.
TEST_F(ApartmentTest, AMultithreadedHandlerIsNotCalledOnTheThreadOfASingleThreadedApartment) {
  abi::FolderOperation* operation = StartLookup(sim::Completion::Held);
  Noted noted;
  Handler* handler = MakeHandler(noted, false);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  std::thread::id cancelling;
  std::thread([&] {
    sim::EnterApartment(sim::Apartment::SingleThreaded);
    cancelling = std::this_thread::get_id();
    abi::IAsyncInfo* info = As<abi::IAsyncInfo>(operation);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Cancel(), S_OK);
    info->Release();
  }).join();
  sim::WaitUntilIdle();
  EXPECT_EQ(noted.invocations.load(), 1);
  EXPECT_NE(noted.thread, cancelling);
  operation->Release();
  handler->Release();
}

TEST_F(ApartmentTest, AnOperationAlreadyCompleteCallsTheHandlerInsidePutCompleted) {
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  abi::FolderOperation* operation = StartLookup(sim::Completion::BeforeAttach);
  Noted noted;
  Handler* handler = MakeHandler(noted, false);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  EXPECT_EQ(noted.invocations.load(), 1);
  EXPECT_EQ(noted.thread, std::this_thread::get_id());
  operation->Release();
  handler->Release();
}

// The apartment leaves with the call queued, or before the completion comes: the call is
// dropped and the handler released, never invoked.
TEST_F(ApartmentTest, AnApartmentThatIsGoneDropsTheCallAndReleasesTheHandler) {
  for (const bool queuedFirst : {true, false}) {
    SCOPED_TRACE(queuedFirst ? "queued, then left" : "left, then completed");
    Noted noted;
    abi::FolderOperation* operation = nullptr;
    std::thread([&] {
      sim::EnterApartment(sim::Apartment::SingleThreaded);
      operation = StartLookup(queuedFirst ? sim::Completion::AfterAttach : sim::Completion::Held);
      Handler* handler = MakeHandler(noted, false);
      ASSERT_EQ(operation->put_Completed(handler), S_OK);
      handler->Release();
      if (queuedFirst) WaitWithoutPumping();
      // The thread ends without pumping, and its apartment with it.
    }).join();
    ASSERT_NE(operation, nullptr);
    sim::CompleteAllHeld();
    sim::WaitUntilIdle();
    EXPECT_EQ(noted.invocations.load(), 0);
    EXPECT_TRUE(noted.released.load());
    operation->Release();
  }
}

}  // namespace
}  // namespace quillon::simtest
