// The chain's handlers called as the platform calls them, with an operation that ended in
// failure: each returns S_OK, having posted LaunchFailureMessage once to the owner window.
#include <gtest/gtest.h>

#include "launch/launch_chain.h"
#include "launch/launch_failure_message.h"
#include "platform/library_state.h"
#include "tests/support/fake_object.h"
#include "tests/support/native_control.h"

namespace quillon::launch {
namespace {

// An operation that has already failed: GetResults returns E_ACCESSDENIED with a zeroed result, so
// a handler that ignored the status would still get nothing usable. No handler can be attached
// through put_Completed; the tests call the chain's handlers directly.
template <class Result>
class FailedOperation final : public test_support::FakeObject<abi::IAsyncOperation<Result>> {
 public:
  using Handler = abi::IAsyncOperationCompletedHandler<Result>;
  HRESULT QUILLON_STDCALL put_Completed(Handler*) noexcept override { return E_ILLEGAL_DELEGATE_ASSIGNMENT; }
  HRESULT QUILLON_STDCALL get_Completed(Handler** handler) noexcept override {
    *handler = nullptr;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetResults(Result* results) noexcept override {
    *results = Result{};
    return E_ACCESSDENIED;
  }
};

class LaunchHandler : public testing::Test {
 protected:
  void SetUp() override {
    control::ResetRuntime();
    // The handlers post to the window in this shared slot, so it must be set before one runs.
    // TearDown clears it again for the next test.
    state::Library.ownerWindow.store(reinterpret_cast<HWND>(0x300));
  }
  void TearDown() override { state::Library.ownerWindow.store(nullptr); }

  static void ExpectOneFailureMessage() {
    const std::vector<control::PostedMessage> posted = control::PostedMessages();
    // ASSERT leaves the function on a wrong count, so posted[0] is not read from an empty list.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, reinterpret_cast<HWND>(0x300));
    EXPECT_EQ(posted[0].message, LaunchFailureMessage);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
  }
};

// Each handler of the chain, given an operation that failed.
struct HandlerCase {
  const char* name;
  HRESULT (*invoke)();
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.name; }

// The handler is a template argument, so each instantiation has the parameterless signature that
// HandlerCase::invoke stores.
template <class Result, HRESULT (*Handler)(LaunchChain*, abi::IAsyncOperation<Result>*, abi::AsyncStatus)>
HRESULT InvokeChained() {
  LaunchChain* chain = LaunchChain::Create(nullptr, nullptr, nullptr, nullptr);
  if (chain == nullptr) return E_OUTOFMEMORY;
  auto* operation = new FailedOperation<Result>;
  const HRESULT result = Handler(chain, operation, abi::AsyncStatus::Error);
  operation->Release();
  // Zero means this was the last reference: a handler that kept the chain after a failure would
  // leave the count higher.
  EXPECT_EQ(chain->Release(), 0u);
  return result;
}

// OnLaunchCompleted takes no chain, so it cannot go through InvokeChained.
HRESULT InvokeLaunchCompleted() {
  auto* operation = new FailedOperation<abi::boolean>;
  const HRESULT result = OnLaunchCompleted(operation, abi::AsyncStatus::Error);
  operation->Release();
  return result;
}

class FailedStep : public LaunchHandler, public testing::WithParamInterface<HandlerCase> {};

TEST_P(FailedStep, ReturnsSOkAfterReportingIt) {
  EXPECT_EQ(GetParam().invoke(), S_OK);
  ExpectOneFailureMessage();
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FailedStep,
    testing::Values(HandlerCase{"FolderResolved", &InvokeChained<abi::IStorageFolder*, OnLaunchFolderResolved>},
                    HandlerCase{"FileResolved", &InvokeChained<abi::IStorageFile*, OnLaunchFileResolved>},
                    HandlerCase{"LaunchCompleted", &InvokeLaunchCompleted}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

TEST_F(LaunchHandler, NothingIsPostedToANullWindow) {
  // Replaces the window that SetUp stored; the handler must still return S_OK, but post nothing.
  state::Library.ownerWindow.store(nullptr);
  auto* operation = new FailedOperation<abi::boolean>;
  EXPECT_EQ(OnLaunchCompleted(operation, abi::AsyncStatus::Error), S_OK);
  EXPECT_TRUE(control::PostedMessages().empty());
  operation->Release();
}

}  // namespace
}  // namespace quillon::launch
