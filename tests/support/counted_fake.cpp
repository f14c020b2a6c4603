/*
 * Answers the IUnknown and IInspectable calls of a fake whose Release counts down but does not
 * free it. Reaching zero runs the optional callback and writes to the simulation's journal.
 */
#include "tests/support/counted_fake.h"

#include <gtest/gtest.h>

#include "sim/control.h"

namespace test_support {

HRESULT STDCALL CountedFake::QueryInterface(REFIID iid, void** object) {
  if (abi::SameIid(iid, abi::IidOf<abi::IUnknown>) || abi::SameIid(iid, abi::IidOf<abi::IInspectable>)) {
    *object = static_cast<abi::IInspectable*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDCALL CountedFake::Release() {
  const ULONG before = references_.load();
  if (before == 0) {
    // A surplus release fails the test and leaves the count at zero.
    ADD_FAILURE() << name_ << " released more often than referenced";
    return 0;
  }
  const ULONG left = --references_;
  if (left == 0) {
    // The callback runs first, so whatever it notes comes before this object's release.
    if (whenReleased_) whenReleased_();
    sim::Note("release " + name_);
  }
  return left;
}

HRESULT STDCALL CountedFake::GetIids(ULONG* count, IID** iids) {
  *count = 0;
  *iids = nullptr;
  return S_OK;
}

HRESULT STDCALL CountedFake::GetRuntimeClassName(abi::HSTRING* name) {
  *name = nullptr;
  return E_NOTIMPL;
}

HRESULT STDCALL CountedFake::GetTrustLevel(abi::TrustLevel* level) {
  *level = abi::TrustLevel::BaseTrust;
  return S_OK;
}

}  // namespace test_support
