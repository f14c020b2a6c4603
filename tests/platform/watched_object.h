// An object that records its releases, and what a holder looked like at each one.
#pragma once

#include <vector>

#include "platform/interface_holder.h"

namespace quillon::holder_test {

class Watched final : public abi::IUnknown {
 public:
  explicit Watched(platform::InterfaceHolder<abi::IUnknown>* watchedHolder = nullptr) : holder_(watchedHolder) {}
  HRESULT QUILLON_STDCALL QueryInterface(REFIID, void** object) noexcept override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return ++count_; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    if (holder_ != nullptr) holderAtRelease_.push_back(holder_->Get());
    return --count_;
  }
  ULONG count_ = 1;
  platform::InterfaceHolder<abi::IUnknown>* holder_;
  std::vector<abi::IUnknown*> holderAtRelease_;
};

}  // namespace quillon::holder_test
