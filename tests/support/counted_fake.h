// A stand-in platform object that counts its references and writes "release <name>" to
// the simulation's journal when the last one goes, so that the order in which the library
// lets go of its objects is visible. The test owns it; it is never freed by Release.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/abi/base.h"

namespace test_support {

class CountedFake final : public abi::IInspectable {
 public:
  // Starts with the one reference that the test hands over.
  explicit CountedFake(std::string name) : name_(std::move(name)) {}
  CountedFake(const CountedFake&) = delete;
  CountedFake& operator=(const CountedFake&) = delete;

  // Stands in for any interface whose holder only ever calls IUnknown on it.
  template <class Interface>
  Interface* As() {
    return reinterpret_cast<Interface*>(static_cast<abi::IInspectable*>(this));
  }

  ULONG References() const { return references_.load(); }
  // Runs on the last release, before the journal entry.
  void WhenReleased(std::function<void()> check) { whenReleased_ = std::move(check); }

  HRESULT STDCALL QueryInterface(REFIID iid, void** object) override;
  ULONG STDCALL AddRef() override { return ++references_; }
  ULONG STDCALL Release() override;
  HRESULT STDCALL GetIids(ULONG* count, IID** iids) override;
  HRESULT STDCALL GetRuntimeClassName(abi::HSTRING* name) override;
  HRESULT STDCALL GetTrustLevel(abi::TrustLevel* level) override;

 private:
  std::string name_;
  std::atomic<ULONG> references_{1};
  std::function<void()> whenReleased_;
};

}  // namespace test_support
