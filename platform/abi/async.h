// Asynchronous operations and the delegates that observe them.
#pragma once

#include "platform/abi/base.h"

namespace abi {

struct IAsyncInfo : IInspectable {
  virtual HRESULT STDCALL get_Id(UINT32* id) = 0;
  virtual HRESULT STDCALL get_Status(AsyncStatus* status) = 0;
  virtual HRESULT STDCALL get_ErrorCode(HRESULT* errorCode) = 0;
  virtual HRESULT STDCALL Cancel() = 0;
  virtual HRESULT STDCALL Close() = 0;
};

// Result is the ABI form of the result: an interface pointer, or boolean.
template <class Result>
struct IAsyncOperation;

template <class Result>
struct IAsyncOperationCompletedHandler : IUnknown {
  virtual HRESULT STDCALL Invoke(IAsyncOperation<Result>* asyncInfo, AsyncStatus status) = 0;
};

template <class Result>
struct IAsyncOperation : IInspectable {
  virtual HRESULT STDCALL put_Completed(IAsyncOperationCompletedHandler<Result>* handler) = 0;
  virtual HRESULT STDCALL get_Completed(IAsyncOperationCompletedHandler<Result>** handler) = 0;
  virtual HRESULT STDCALL GetResults(Result* results) = 0;
};

template <class Sender, class Args>
struct ITypedEventHandler : IUnknown {
  virtual HRESULT STDCALL Invoke(Sender sender, Args args) = 0;
};

struct IAsyncActionCompletedHandler;

struct IAsyncAction : IInspectable {
  virtual HRESULT STDCALL put_Completed(IAsyncActionCompletedHandler* handler) = 0;
  virtual HRESULT STDCALL get_Completed(IAsyncActionCompletedHandler** handler) = 0;
  virtual HRESULT STDCALL GetResults() = 0;
};

}  // namespace abi

ABI_DECLARE_IID(abi::IAsyncInfo, 0x00000036, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
ABI_DECLARE_IID(abi::IAsyncAction, 0x5A648006, 0x843A, 0x4DA9, 0x86, 0x5B, 0x9D, 0x26, 0xE5, 0xDF, 0xAD, 0x7B);
ABI_DECLARE_IID(abi::IAsyncOperation<abi::boolean>, 0xCDB5EFB3, 0x5788, 0x509D, 0x9B, 0xE1, 0x71, 0xCC, 0xB8, 0xA3,
                0x36, 0x2A);
ABI_DECLARE_IID(abi::IAsyncOperationCompletedHandler<abi::boolean>, 0xC1D3D1A2, 0xAE17, 0x5A5F, 0xB5, 0xA2, 0xBD, 0xCC,
                0x88, 0x44, 0x88, 0x9A);
