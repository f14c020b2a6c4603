// A simulated asynchronous operation, IAsyncOperation<Result> with IAsyncInfo by
// QueryInterface. Its handler is invoked at most once: when the operation finishes after
// the attach, in the handler's home (sim/classes/apartments.h: by whoever finishes it in
// the completing-thread form), otherwise at once by put_Completed on the attaching thread.
// A home that is gone by then drops the call and releases the handler. The handler is
// taken out under the lock and invoked outside it, with a reference to the operation held
// across the call, so an operation released from inside its own handler is fine.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/abi/async.h"
#include "sim/classes/apartments.h"
#include "sim/classes/class_object.h"
#include "sim/classes/completion_plans.h"
#include "sim/classes/reference.h"
#include "sim/classes/workers.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"

namespace quillon::sim::classes {

inline constexpr HRESULT ErrorCancelled = static_cast<HRESULT>(0x800704C7u);
inline constexpr HRESULT ErrorIllegalStateChange = static_cast<HRESULT>(0x8000000Du);

// How a result is kept: a counted reference for an interface, the value for boolean.
template <class Result>
struct StoredResult {
  using Type = Ref<std::remove_pointer_t<Result>>;
  static Result Out(const Type& stored) noexcept {
    Result out = nullptr;
    stored.CopyTo(&out);
    return out;
  }
};
template <>
struct StoredResult<abi::boolean> {
  using Type = abi::boolean;
  static abi::boolean Out(abi::boolean stored) noexcept { return stored; }
};

unsigned NextOperationId() noexcept;

template <class Result>
class Operation final : public ClassObject<abi::IAsyncOperation<Result>, abi::IAsyncInfo> {
  using Base = ClassObject<abi::IAsyncOperation<Result>, abi::IAsyncInfo>;

 public:
  using Handler = abi::IAsyncOperationCompletedHandler<Result>;
  using Value = typename StoredResult<Result>::Type;
  struct Outcome {
    HRESULT error = S_OK;
    Value value{};
  };
  // Computes the outcome when the operation completes (not when it is cancelled or
  // planned to fail).
  using Work = std::function<Outcome(const CompletionPlan&)>;
  // Told how the operation ended, before its handler runs.
  using Observer = std::function<void(abi::AsyncStatus, HRESULT, const Value&)>;

  // Starts the operation of call, completing it as the call's plan says. *operation is
  // null unless the result is S_OK.
  static HRESULT Start(const char* className, std::string_view call, const Fault& fault, Work work,
                       abi::IAsyncOperation<Result>** operation, Observer observer = {}) noexcept {
    if (operation == nullptr) return E_POINTER;
    *operation = nullptr;
    Operation* made = nullptr;
    try {
      made = new Operation(className, std::string(call), TakePlan(call, fault), std::move(work), std::move(observer));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    Ref<Operation> started(made);
    Note(made->call_, " started");
    switch (made->plan_.when) {
      case Completion::Inline:
        made->Run();
        break;
      case Completion::BeforeAttach:
        RunOnWorkerAndWait([made] { made->Run(); });
        break;
      case Completion::Worker:
        if (!made->RunOnAWorker()) return E_OUTOFMEMORY;
        break;
      case Completion::AfterAttach:
        break;
      case Completion::Held:
        try {
          HoldOperation(made->call_, [held = started] { held->Run(); });
        } catch (...) {
          return E_OUTOFMEMORY;
        }
        break;
    }
    *operation = started.Detach();
    return S_OK;
  }

  HRESULT QUILLON_STDCALL put_Completed(Handler* handler) noexcept override {
    if (const Fault fault = TakeFault("put_Completed")) return fault.failure;
    if (handler == nullptr) return E_INVALIDARG;
    abi::AsyncStatus finished = abi::AsyncStatus::Started;
    bool startWorker = false;
    const HandlerHome home = HomeOf(handler);
    {
      std::lock_guard guard(lock_);
      if (closed_) return E_ILLEGAL_METHOD_CALL;
      if (assigned_) return E_ILLEGAL_DELEGATE_ASSIGNMENT;
      assigned_ = true;
      if (status_ == abi::AsyncStatus::Started) {
        handler_.CopyFrom(handler);
        home_ = home;
        startWorker = plan_.when == Completion::AfterAttach;
      } else {
        finished = status_;
      }
    }
    if (finished != abi::AsyncStatus::Started) {
      handler->AddRef();
      InvokeHandler(handler, finished);
    } else if (startWorker && !RunOnAWorker()) {
      Run();
    }
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_Completed(Handler** handler) noexcept override {
    if (handler == nullptr) return E_POINTER;
    *handler = nullptr;
    if (const Fault fault = TakeFault("get_Completed")) return fault.failure;
    std::lock_guard guard(lock_);
    handler_.CopyTo(handler);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetResults(Result* results) noexcept override {
    if (results == nullptr) return E_POINTER;
    // A refusal leaves the caller's value as it was, as Wine's operations do: a caller
    // that does not empty it first keeps whatever it held.
    if (const Fault fault = TakeFault("GetResults")) return fault.failure;
    std::lock_guard guard(lock_);
    if (closed_) return E_ILLEGAL_METHOD_CALL;
    if (status_ == abi::AsyncStatus::Error) return error_;
    if (status_ != abi::AsyncStatus::Completed) return E_ILLEGAL_METHOD_CALL;
    *results = StoredResult<Result>::Out(value_);
    return S_OK;
  }

  HRESULT QUILLON_STDCALL get_Id(UINT32* id) noexcept override {
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_Status(abi::AsyncStatus* status) noexcept override {
    if (status == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *status = status_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_ErrorCode(HRESULT* errorCode) noexcept override {
    if (errorCode == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *errorCode = error_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL Cancel() noexcept override {
    if (const Fault fault = TakeFault("Cancel")) return fault.failure;
    Finish(abi::AsyncStatus::Canceled, ErrorCancelled, Value{});
    return S_OK;
  }
  HRESULT QUILLON_STDCALL Close() noexcept override {
    std::lock_guard guard(lock_);
    if (status_ == abi::AsyncStatus::Started) return ErrorIllegalStateChange;
    closed_ = true;
    value_ = Value{};
    return S_OK;
  }

 private:
  Operation(const char* className, std::string call, CompletionPlan plan, Work work, Observer observer)
      : Base(className),
        call_(std::move(call)),
        plan_(plan),
        work_(std::move(work)),
        observer_(std::move(observer)),
        id_(NextOperationId()) {}

  bool RunOnAWorker() noexcept {
    this->AddRef();
    if (RunOnWorker([this] {
          Run();
          this->Release();
        })) {
      return true;
    }
    this->Release();
    return false;
  }

  // Ends the operation as planned; the work runs only when it is to succeed.
  void Run() noexcept {
    if (plan_.cancel) {
      Finish(abi::AsyncStatus::Canceled, ErrorCancelled, Value{});
      return;
    }
    if (plan_.failure < 0) {
      Finish(abi::AsyncStatus::Error, plan_.failure, Value{});
      return;
    }
    if (plan_.nullResult) {
      Finish(abi::AsyncStatus::Completed, S_OK, Value{});
      return;
    }
    Outcome outcome;
    try {
      if (work_) outcome = work_(plan_);
    } catch (...) {
      outcome = {E_OUTOFMEMORY, Value{}};
    }
    const bool failed = outcome.error < 0;
    Finish(failed ? abi::AsyncStatus::Error : abi::AsyncStatus::Completed, failed ? outcome.error : S_OK,
           failed ? Value{} : std::move(outcome.value));
  }

  // The first end wins; a later one (a held operation cancelled first) does nothing.
  void Finish(abi::AsyncStatus status, HRESULT error, Value value) noexcept {
    Handler* handler = nullptr;
    HandlerHome home;
    Value observed{};
    {
      std::lock_guard guard(lock_);
      if (status_ != abi::AsyncStatus::Started) return;
      status_ = status;
      error_ = error;
      value_ = std::move(value);
      observed = value_;
      handler = handler_.Detach();
      home = home_;
    }
    try {
      if (observer_) observer_(status, error, observed);
    } catch (...) {
      // The record misses the end; the handler is still invoked.
    }
    Note(call_, status == abi::AsyncStatus::Completed ? " completed"
                : status == abi::AsyncStatus::Error   ? " failed"
                                                      : " cancelled");
    if (handler != nullptr) CallInHome(home, handler, status);
  }

  // Takes over the reference to handler; the queued call holds the operation.
  void CallInHome(const HandlerHome& home, Handler* handler, abi::AsyncStatus status) noexcept {
    if (home.where == HandlerHome::Where::AnyThread) return InvokeHandler(handler, status);
    Ref<Handler> held(handler);
    this->AddRef();
    Ref<Operation> self(this);
    try {
      RunInHome(home, [held, self, status]() mutable {
        Handler* invoked = held.Detach();
        self->InvokeHandler(invoked, status);
      });
    } catch (...) {
      Note(call_, " handler dropped: no memory to call it");
    }
  }

  // Takes over the reference to handler.
  void InvokeHandler(Handler* handler, abi::AsyncStatus status) noexcept {
    this->AddRef();
    handler->Invoke(this->DefaultFace(), status);
    handler->Release();
    this->Release();
  }

  const std::string call_;
  const CompletionPlan plan_;
  const Work work_;
  const Observer observer_;
  const UINT32 id_;

  std::mutex lock_;
  abi::AsyncStatus status_ = abi::AsyncStatus::Started;
  HRESULT error_ = S_OK;
  Value value_{};
  Ref<Handler> handler_;
  HandlerHome home_;
  bool assigned_ = false;
  bool closed_ = false;
};

}  // namespace quillon::sim::classes
