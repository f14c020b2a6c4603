// Stub bases of the runtime's foundation interfaces the simulation implements: activation
// factories and asynchronous operations, every slot in the order of its interface.
#pragma once

#include "platform/abi/async.h"
#include "platform/abi/base.h"
#include "sim/classes/stubs/stub_of.h"

namespace quillon::sim::classes {

// A factory that constructs nothing, as that of a class with statics only.
struct ActivationFactoryStub : abi::IActivationFactory {
  HRESULT QUILLON_STDCALL ActivateInstance(abi::IInspectable** instance) noexcept override {
    if (instance == nullptr) return E_POINTER;
    return NotSimulated(instance);
  }
};
template <>
struct StubOf<abi::IActivationFactory> {
  using type = ActivationFactoryStub;
};

struct AsyncInfoStub : abi::IAsyncInfo {
  HRESULT QUILLON_STDCALL get_Id(UINT32* id) noexcept override { return NotSimulated(id); }
  HRESULT QUILLON_STDCALL get_Status(abi::AsyncStatus* status) noexcept override { return NotSimulated(status); }
  HRESULT QUILLON_STDCALL get_ErrorCode(HRESULT* errorCode) noexcept override { return NotSimulated(errorCode); }
  HRESULT QUILLON_STDCALL Cancel() noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL Close() noexcept override { return NotSimulated(); }
};
template <>
struct StubOf<abi::IAsyncInfo> {
  using type = AsyncInfoStub;
};

template <class Result>
struct AsyncOperationStub : abi::IAsyncOperation<Result> {
  HRESULT QUILLON_STDCALL put_Completed(abi::IAsyncOperationCompletedHandler<Result>*) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL get_Completed(abi::IAsyncOperationCompletedHandler<Result>** handler) noexcept override {
    return NotSimulated(handler);
  }
  HRESULT QUILLON_STDCALL GetResults(Result* results) noexcept override { return NotSimulated(results); }
};
template <class Result>
struct StubOf<abi::IAsyncOperation<Result>> {
  using type = AsyncOperationStub<Result>;
};

}  // namespace quillon::sim::classes
