// Handler objects: a reference-counted object that implements one completion-handler or
// event-handler interface around one function of the library, optionally bound to a
// counted context of the library's that the function receives first. It answers IUnknown
// and its own interface only, so it is not agile.
#pragma once

#include <new>
#include <tuple>
#include <type_traits>

#include "platform/abi/base.h"
#include "platform/counter.h"

namespace quillon::platform {

namespace detail {

// The function's arguments after the context, if it takes one.
template <class Function>
struct HandlerSignature;
template <class... Arguments>
struct HandlerSignature<HRESULT (*)(Arguments...) noexcept> {
  using ArgumentTuple = std::tuple<Arguments...>;
};
template <class Context, class... Arguments>
struct BoundHandlerSignature;
template <class Context, class... Arguments>
struct BoundHandlerSignature<HRESULT (*)(Context*, Arguments...) noexcept> {
  using ContextType = Context;
  using ArgumentTuple = std::tuple<Arguments...>;
};

// Nothing bound: the function gets the interface's arguments alone.
struct NoContext {
  void AddRef() noexcept {}
  void Release() noexcept {}
};

template <class Interface, auto Function, class Context, class Arguments>
class HandlerObject;

template <class Interface, auto Function, class Context, class... Arguments>
class HandlerObject<Interface, Function, Context, std::tuple<Arguments...>> final : public Interface {
 public:
  explicit HandlerObject(Context* context) noexcept : context_(context) { context_->AddRef(); }
  HandlerObject(const HandlerObject&) = delete;
  HandlerObject& operator=(const HandlerObject&) = delete;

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
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.Increment(); }
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG count = count_.Decrement();
    if (count == 0) {
      // The context may own what the handler's code lives beside; it goes last.
      Context* context = context_;
      delete this;
      context->Release();
    }
    return count;
  }
  HRESULT QUILLON_STDCALL Invoke(Arguments... arguments) noexcept override {
    if constexpr (std::is_same_v<Context, NoContext>) {
      return Function(arguments...);
    } else {
      return Function(context_, arguments...);
    }
  }

 private:
  ~HandlerObject() = default;

  Counter<> count_;
  Context* const context_;
};

inline NoContext noContext;

}  // namespace detail

// A new handler around Function (the interface's Invoke arguments...) with a reference
// count of 1, or null when it cannot be allocated.
template <class Interface, auto Function>
Interface* CreateHandler() noexcept {
  using Signature = detail::HandlerSignature<decltype(Function)>;
  return new (std::nothrow)
      detail::HandlerObject<Interface, Function, detail::NoContext, typename Signature::ArgumentTuple>(
          &detail::noContext);
}

// A new handler around Function (Context*, the interface's Invoke arguments...) that keeps
// context alive while it lives; null when it cannot be allocated.
template <class Interface, auto Function>
Interface* CreateBoundHandler(
    typename detail::BoundHandlerSignature<decltype(Function)>::ContextType* context) noexcept {
  using Signature = detail::BoundHandlerSignature<decltype(Function)>;
  return new (std::nothrow)
      detail::HandlerObject<Interface, Function, typename Signature::ContextType, typename Signature::ArgumentTuple>(
          context);
}

}  // namespace quillon::platform
