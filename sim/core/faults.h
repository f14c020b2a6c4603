// Faults by name and occurrence: any simulated call can fail, and every call is counted.
// The same in both builds: natively in the shared simulation, in the PE build in the
// provider DLL.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace quillon::sim {

enum class FaultMode {
  AtOnce,            // the call itself returns the failure
  ThroughOperation,  // the call succeeds; its asynchronous operation completes with the failure
};
// The occurrence-th call (counting from 1) of the named call fails with failure.
void FailCall(std::string_view name, unsigned occurrence, HRESULT failure, FaultMode mode = FaultMode::AtOnce);
// Every call of the name from the occurrence-th on fails.
void FailCallsFrom(std::string_view name, unsigned occurrence, HRESULT failure, FaultMode mode = FaultMode::AtOnce);
unsigned CallCount(std::string_view name);
// Takes back every fault armed on the name; its count stays.
void ClearFaults(std::string_view name);

// The occurrence-th call of the name runs action on its own thread before it goes on, as a
// platform call that takes long would let other threads run meanwhile. Cleared by a reset.
void DuringCall(std::string_view name, unsigned occurrence, std::function<void()> action);

// While on, every counted call is also noted by name in the order the calls came, so that a
// test can enumerate each call (name and occurrence) that a scenario reached. Off at start
// and after a reset.
void RecordCallOrder(bool on);
std::vector<std::string> CallOrder();

// Used by the simulated calls themselves: counts the call and says whether it fails.
struct Fault {
  HRESULT failure = 0;
  FaultMode mode = FaultMode::AtOnce;
  explicit operator bool() const noexcept { return failure < 0; }
};
// Never throws, so that every interface slot may ask first: when the count cannot be kept
// for want of memory, the call fails at once with E_OUTOFMEMORY, as its body would.
Fault TakeFault(std::string_view name) noexcept;

}  // namespace quillon::sim
