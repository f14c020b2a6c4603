// What the runtime-object tests share: the probe, a fixture that holds every probe, marshaler
// and task allocation to account, and two ways into the probe's faces.
#pragma once

#include <gtest/gtest.h>

#include "tests/platform/probe_object.h"

#if !defined(_WIN32)
#include "tests/support/native_control.h"
#endif

namespace quillon::probe {

class RuntimeObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    control::ResetRuntime();
#endif
  }
  void TearDown() override {
    EXPECT_EQ(liveProbes.load(), 0);
#if !defined(_WIN32)
    EXPECT_EQ(control::LiveMarshalers(), 0u);
    EXPECT_EQ(control::LiveTaskAllocations(), 0u);
#endif
  }
};

// The face that iid gives, or null after checking that the refusal is clean; the
// reference the query added is given back.
inline void* Face(Probe* object, REFIID iid) {
  void* face = reinterpret_cast<void*>(1);
  const HRESULT result = static_cast<IPrimaryFace*>(object)->QueryInterface(iid, &face);
  if (abi::Failed(result)) {
    EXPECT_EQ(result, E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    return nullptr;
  }
  static_cast<abi::IUnknown*>(face)->Release();
  return face;
}

inline abi::IWeakReference* WeakReferenceTo(Probe* object) {
  abi::IWeakReference* weak = nullptr;
  EXPECT_EQ(static_cast<abi::IWeakReferenceSource*>(object)->GetWeakReference(&weak), S_OK);
  return weak;
}

}  // namespace quillon::probe
