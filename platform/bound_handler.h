// A handler object bound to a context: like the handlers of handler.h (IUnknown and its
// own interface only, so not agile), but it holds one reference to a context object of
// the library's own and passes it first to its function. The handlers of one chain share
// what that chain started with, whatever a later call has put in the process-wide slots.
#pragma once

#include <atomic>
#include <new>
#include <tuple>

#include "platform/abi/base.h"
#include "platform/process.h"

namespace quillon::platform {

namespace detail {

template <class Function>
struct BoundArguments;
template <class Context, class... Arguments>
struct BoundArguments<HRESULT (*)(Context*, Arguments...) noexcept> {
  using ContextType = Context;
  using Type = std::tuple<Arguments...>;
};

template <class Interface, auto Function, class Context, class Arguments>
class BoundHandlerObject;

template <class Interface, auto Function, class Context, class... Arguments>
class BoundHandlerObject<Interface, Function, Context, std::tuple<Arguments...>> final : public Interface {
 public:
  explicit BoundHandlerObject(Context* context) noexcept : context_(context) { context_->AddRef(); }
  BoundHandlerObject(const BoundHandlerObject&) = delete;
  BoundHandlerObject& operator=(const BoundHandlerObject&) = delete;

  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!abi::SameIid(riid, abi::IidOf<abi::IUnknown>) && !abi::SameIid(riid, abi::IidOf<Interface>)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG before = count_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) FailFast();
    if (before == 1) {
      context_->Release();
      delete this;
    }
    return before - 1;
  }
  HRESULT QUILLON_STDCALL Invoke(Arguments... arguments) noexcept override { return Function(context_, arguments...); }

 private:
  ~BoundHandlerObject() = default;

  Context* const context_;
  std::atomic<ULONG> count_{1};
};

}  // namespace detail

// A new handler with a reference count of 1 and a reference of its own to context, or null
// when it cannot be allocated.
template <class Interface, auto Function>
Interface* CreateBoundHandler(typename detail::BoundArguments<decltype(Function)>::ContextType* context) noexcept {
  using Bound = detail::BoundArguments<decltype(Function)>;
  return new (std::nothrow)
      detail::BoundHandlerObject<Interface, Function, typename Bound::ContextType, typename Bound::Type>(context);
}

}  // namespace quillon::platform
