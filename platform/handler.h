// Handler objects: a reference-counted object that implements one completion-handler or
// event-handler interface around one function of the library. It carries no data; it
// answers IUnknown and its own interface only, so it is not agile.
#pragma once

#include <atomic>
#include <new>
#include <tuple>

#include "platform/abi/base.h"
#include "platform/process.h"

namespace quillon::platform {

namespace detail {

template <class Function>
struct HandlerArguments;
template <class... Arguments>
struct HandlerArguments<HRESULT (*)(Arguments...)> {
  using Type = std::tuple<Arguments...>;
};
template <class... Arguments>
struct HandlerArguments<HRESULT (*)(Arguments...) noexcept> {
  using Type = std::tuple<Arguments...>;
};

template <class Interface, auto Function, class Arguments>
class HandlerObject;

template <class Interface, auto Function, class... Arguments>
class HandlerObject<Interface, Function, std::tuple<Arguments...>> final : public Interface {
 public:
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
    if (before == 1) delete this;
    return before - 1;
  }
  HRESULT QUILLON_STDCALL Invoke(Arguments... arguments) noexcept override { return Function(arguments...); }

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace detail

// A new handler with a reference count of 1, or null when it cannot be allocated.
template <class Interface, auto Function>
Interface* CreateHandler() noexcept {
  using Arguments = typename detail::HandlerArguments<decltype(Function)>::Type;
  return new (std::nothrow) detail::HandlerObject<Interface, Function, Arguments>();
}

}  // namespace quillon::platform

namespace quillon::platform {

namespace detail {

template <class Function>
struct BoundHandlerArguments;
template <class Context, class... Arguments>
struct BoundHandlerArguments<HRESULT (*)(Context*, Arguments...) noexcept> {
  using ContextType = Context;
  using Type = std::tuple<Arguments...>;
};

template <class Interface, auto Function, class Context, class Arguments>
class BoundHandlerObject;

// A handler that holds a counted reference to a context of the library's and passes it to
// its function first. The context is released when the platform lets go of the handler.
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
      Context* context = context_;
      delete this;
      context->Release();
    }
    return before - 1;
  }
  HRESULT QUILLON_STDCALL Invoke(Arguments... arguments) noexcept override { return Function(context_, arguments...); }

 private:
  ~BoundHandlerObject() = default;

  std::atomic<ULONG> count_{1};
  Context* const context_;
};

}  // namespace detail

// A new handler around Function (Context*, the interface's Invoke arguments...) that keeps
// context alive while it lives; null when it cannot be allocated.
template <class Interface, auto Function>
Interface* CreateBoundHandler(
    typename detail::BoundHandlerArguments<decltype(Function)>::ContextType* context) noexcept {
  using Traits = detail::BoundHandlerArguments<decltype(Function)>;
  return new (std::nothrow)
      detail::BoundHandlerObject<Interface, Function, typename Traits::ContextType, typename Traits::Type>(context);
}

}  // namespace quillon::platform
