// A small runtime object over the base, with two test faces and a live count.
#pragma once

#include <atomic>

#include "platform/runtime_object.h"

namespace quillon::probe {

struct IPrimaryFace : abi::IInspectable {
  virtual HRESULT QUILLON_STDCALL Primary(INT32* value) noexcept = 0;
};
struct IExtraFace : abi::IInspectable {
  virtual HRESULT QUILLON_STDCALL Extra(INT32* value) noexcept = 0;
};

inline std::atomic<int> liveProbes{0};

class Probe final : public platform::RuntimeObject<IPrimaryFace, IExtraFace> {
 public:
  Probe() { liveProbes.fetch_add(1); }
  ~Probe() override {
    // A destructor that takes and drops a reference to itself must not destroy twice.
    AddRef();
    Release();
    liveProbes.fetch_sub(1);
  }
  HRESULT QUILLON_STDCALL Primary(INT32* value) noexcept override {
    *value = 1;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL Extra(INT32* value) noexcept override {
    *value = 2;
    return S_OK;
  }
  using RuntimeObject::HasMarshaler;
};

}  // namespace quillon::probe

QUILLON_DECLARE_IID(quillon::probe::IPrimaryFace, 0x1A2B3C4D, 0x0001, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
QUILLON_DECLARE_IID(quillon::probe::IExtraFace, 0x1A2B3C4D, 0x0002, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 2);
