// The asynchronous-operation contract the library relies on, held against each operation
// source: the handler runs exactly once and is given the operation itself; attaching it to
// a finished operation runs it at once, inside the attach; a second attach is refused;
// results can be read once completed and not after Close; a cancel that comes after the
// end changes nothing; and an operation released from inside its own handler is fine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/contract/operation_sources.h"

namespace quillon::contract {
namespace {

using Handler = abi::IAsyncOperationCompletedHandler<abi::IInspectable*>;
constexpr auto Patience = std::chrono::seconds(10);

class RecordingHandler final : public Handler {
 public:
  // With releaseInside, the handler releases the operation it is given once more: the
  // reference the test handed to it.
  explicit RecordingHandler(bool releaseInside = false) : releaseInside_(releaseInside) {}

  HRESULT QUILLON_STDCALL QueryInterface(REFIID iid, void** object) noexcept override {
    if (abi::SameIid(iid, abi::IidOf<abi::IUnknown>) || abi::SameIid(iid, abi::IidOf<abi::IAgileObject>)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return ++references_; }
  // Deletes itself with the last reference: the operation may still hold one after the
  // handler has run.
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT QUILLON_STDCALL Invoke(Operation* operation, abi::AsyncStatus status) noexcept override {
    std::lock_guard guard(lock_);
    sender_ = operation;
    status_ = status;
    thread_ = std::this_thread::get_id();
    ++invocations_;
    if (releaseInside_) operation->Release();
    ended_.notify_all();
    return S_OK;
  }

  bool WaitForInvocation() {
    std::unique_lock guard(lock_);
    return ended_.wait_for(guard, Patience, [this] { return invocations_ > 0; });
  }
  int Invocations() {
    std::lock_guard guard(lock_);
    return invocations_;
  }
  Operation* Sender() {
    std::lock_guard guard(lock_);
    return sender_;
  }
  abi::AsyncStatus Status() {
    std::lock_guard guard(lock_);
    return status_;
  }
  std::thread::id Thread() {
    std::lock_guard guard(lock_);
    return thread_;
  }
  ULONG References() const { return references_.load(); }

 private:
  const bool releaseInside_;
  std::atomic<ULONG> references_{1};
  std::mutex lock_;
  std::condition_variable ended_;
  int invocations_ = 0;
  Operation* sender_ = nullptr;
  abi::AsyncStatus status_ = abi::AsyncStatus::Started;
  std::thread::id thread_;
};

abi::IAsyncInfo* InfoOf(Operation* operation) {
  abi::IAsyncInfo* info = nullptr;
  EXPECT_EQ(operation->QueryInterface(abi::IidOf<abi::IAsyncInfo>, reinterpret_cast<void**>(&info)), S_OK);
  return info;
}

// Waits, without a handler, until the operation has left Started.
abi::AsyncStatus WaitUntilEnded(abi::IAsyncInfo* info) {
  abi::AsyncStatus status = abi::AsyncStatus::Started;
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (abi::Succeeded(info->get_Status(&status)) && status == abi::AsyncStatus::Started &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status;
}

class AsyncContract : public testing::TestWithParam<OperationSource> {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetParam().start(&operation_), S_OK);
    ASSERT_NE(operation_, nullptr);
    info_ = InfoOf(operation_);
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    if (info_ != nullptr) info_->Release();
    if (operation_ != nullptr) operation_->Release();
  }

  Operation* operation_ = nullptr;
  abi::IAsyncInfo* info_ = nullptr;
};

TEST_P(AsyncContract, TheHandlerRunsOnceWithTheOperationAndTheResultIsThere) {
  auto* handler = new RecordingHandler;
  ASSERT_EQ(operation_->put_Completed(handler), S_OK);
  ASSERT_TRUE(handler->WaitForInvocation());
  EXPECT_EQ(handler->Status(), abi::AsyncStatus::Completed);
  EXPECT_EQ(static_cast<abi::IUnknown*>(handler->Sender()), static_cast<abi::IUnknown*>(operation_));
  abi::AsyncStatus status = abi::AsyncStatus::Started;
  EXPECT_EQ(info_->get_Status(&status), S_OK);
  EXPECT_EQ(status, abi::AsyncStatus::Completed);
  HRESULT error = E_FAIL;
  EXPECT_EQ(info_->get_ErrorCode(&error), S_OK);
  EXPECT_EQ(error, S_OK);
  abi::IInspectable* result = nullptr;
  ASSERT_EQ(operation_->GetResults(&result), S_OK);
  ASSERT_NE(result, nullptr);
  result->Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(handler->Invocations(), 1);
  handler->Release();
}

TEST_P(AsyncContract, AttachingToAFinishedOperationRunsTheHandlerInsideTheAttachAndASecondIsRefused) {
  ASSERT_EQ(WaitUntilEnded(info_), abi::AsyncStatus::Completed);
  auto* handler = new RecordingHandler;
  ASSERT_EQ(operation_->put_Completed(handler), S_OK);
  EXPECT_EQ(handler->Invocations(), 1);
  EXPECT_EQ(handler->Thread(), std::this_thread::get_id());
  EXPECT_EQ(handler->Status(), abi::AsyncStatus::Completed);
  auto* second = new RecordingHandler;
  EXPECT_EQ(operation_->put_Completed(second), E_ILLEGAL_DELEGATE_ASSIGNMENT);
  EXPECT_EQ(second->Invocations(), 0);
  EXPECT_EQ(second->References(), 1u) << "the refused handler was kept";
  second->Release();
  EXPECT_EQ(handler->Invocations(), 1);
  handler->Release();
}

TEST_P(AsyncContract, ACancelAfterTheEndChangesNothingAndCloseEndsTheResults) {
  ASSERT_EQ(WaitUntilEnded(info_), abi::AsyncStatus::Completed);
  EXPECT_TRUE(abi::Succeeded(info_->Cancel()));
  abi::AsyncStatus status = abi::AsyncStatus::Started;
  EXPECT_EQ(info_->get_Status(&status), S_OK);
  EXPECT_EQ(status, abi::AsyncStatus::Completed);
  abi::IInspectable* result = nullptr;
  ASSERT_EQ(operation_->GetResults(&result), S_OK);
  ASSERT_NE(result, nullptr);
  result->Release();

  // A refused GetResults hands out nothing: Wine leaves the caller's value as it was (so
  // does the simulation), others may empty it; the library empties it first.
  EXPECT_EQ(info_->Close(), S_OK);
  auto* const marker = reinterpret_cast<abi::IInspectable*>(operation_);
  result = marker;
  EXPECT_EQ(operation_->GetResults(&result), E_ILLEGAL_METHOD_CALL);
  EXPECT_TRUE(result == marker || result == nullptr);
}

TEST_P(AsyncContract, AnOperationReleasedInsideItsOwnHandlerSurvivesTheCall) {
  info_->Release();
  info_ = nullptr;
  auto* handler = new RecordingHandler(true);
  // The handler is given the test's reference; the operation holds its own while it runs.
  Operation* operation = std::exchange(operation_, nullptr);
  ASSERT_EQ(operation->put_Completed(handler), S_OK);
  ASSERT_TRUE(handler->WaitForInvocation());
  EXPECT_EQ(handler->Invocations(), 1);
  handler->Release();
}

INSTANTIATE_TEST_SUITE_P(Sources, AsyncContract, testing::ValuesIn(OperationSources()),
                         [](const testing::TestParamInfo<OperationSource>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::contract
