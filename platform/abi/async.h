// Asynchronous operations and the delegates that observe them.
#pragma once

#include "platform/abi/base.h"

namespace quillon::abi {

// Reached by QueryInterface from an operation or action, since those interfaces derive from
// IInspectable and not from this one.
struct IAsyncInfo : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_Id(UINT32* id) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Status(AsyncStatus* status) noexcept = 0;
  // The return value tells whether the call itself worked; the failure of the observed work
  // arrives through errorCode.
  virtual HRESULT QUILLON_STDCALL get_ErrorCode(HRESULT* errorCode) noexcept = 0;
  // A request, not a wait: the work may still run to its end, and the completed handler reports
  // which status it reached.
  virtual HRESULT QUILLON_STDCALL Cancel() noexcept = 0;
  virtual HRESULT QUILLON_STDCALL Close() noexcept = 0;
};

// Result is the ABI form of the result: an interface pointer, or boolean.
template <class Result>
struct IAsyncOperation;

template <class Result>
struct IAsyncOperationCompletedHandler : IUnknown {
  // May arrive on a thread other than the one that attached the handler. The status has to be
  // checked before GetResults, as a failed or cancelled operation also ends here.
  virtual HRESULT QUILLON_STDCALL Invoke(IAsyncOperation<Result>* asyncInfo, AsyncStatus status) noexcept = 0;
};

template <class Result>
struct IAsyncOperation : IInspectable {
  // Takes one handler in an operation's life. The operation keeps its own reference, which is why
  // PrepareViewerLaunch can release the handler straight after attaching it. A handler attached
  // after completion is still called.
  virtual HRESULT QUILLON_STDCALL put_Completed(IAsyncOperationCompletedHandler<Result>* handler) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Completed(IAsyncOperationCompletedHandler<Result>** handler) noexcept = 0;
  // With an interface pointer as Result this parameter is a pointer to a pointer, and the caller
  // owns the reference it receives.
  virtual HRESULT QUILLON_STDCALL GetResults(Result* results) noexcept = 0;
};

template <class Sender, class Args>
struct ITypedEventHandler : IUnknown {
  virtual HRESULT QUILLON_STDCALL Invoke(Sender sender, Args args) noexcept = 0;
};

// Left incomplete here: the declarations below need no more than a pointer to it.
struct IAsyncActionCompletedHandler;

struct IAsyncAction : IInspectable {
  virtual HRESULT QUILLON_STDCALL put_Completed(IAsyncActionCompletedHandler* handler) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Completed(IAsyncActionCompletedHandler** handler) noexcept = 0;
  // Has no out parameter, as an action yields no value; the HRESULT alone carries the outcome.
  virtual HRESULT QUILLON_STDCALL GetResults() noexcept = 0;
};

}  // namespace quillon::abi

QUILLON_DECLARE_IID(quillon::abi::IAsyncInfo, 0x00000036, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x46);
QUILLON_DECLARE_IID(quillon::abi::IAsyncAction, 0x5A648006, 0x843A, 0x4DA9, 0x86, 0x5B, 0x9D, 0x26, 0xE5, 0xDF, 0xAD,
                    0x7B);
// A generic interface has a separate identity for each type argument, computed from the type's
// signature. This one holds for boolean results and cannot serve another instance.
QUILLON_DECLARE_IID(quillon::abi::IAsyncOperation<quillon::abi::boolean>, 0xCDB5EFB3, 0x5788, 0x509D, 0x9B, 0xE1, 0x71,
                    0xCC, 0xB8, 0xA3, 0x36, 0x2A);
QUILLON_DECLARE_IID(quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::boolean>, 0xC1D3D1A2, 0xAE17, 0x5A5F,
                    0xB5, 0xA2, 0xBD, 0xCC, 0x88, 0x44, 0x88, 0x9A);
