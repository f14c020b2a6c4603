// The baselines' completion handler: it only notes that it ran.
#pragma once

#include <atomic>

#include "platform/abi/async.h"

namespace quillon::bench {

// A completion handler that only notes that it ran.
template <class Result>
class NotedCompletion final : public abi::IAsyncOperationCompletedHandler<Result> {
 public:
  HRESULT QUILLON_STDCALL QueryInterface(REFIID, void** object) noexcept override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return ++count_; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT QUILLON_STDCALL Invoke(abi::IAsyncOperation<Result>*, abi::AsyncStatus) noexcept override {
    completed_ = true;
    return S_OK;
  }
  bool Completed() const { return completed_; }

 private:
  std::atomic<ULONG> count_{1};
  bool completed_ = false;
};

}  // namespace quillon::bench
