// Natively: the simulated runtime of this process, through sim::.
#include "tests/support/native_control.h"

#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "tests/support/sim_vocabulary.h"

namespace quillon::control {

// Any value other than ThroughOperation becomes AtOnce.
sim::FaultMode SimMode(FaultMode mode) {
  return mode == FaultMode::ThroughOperation ? sim::FaultMode::ThroughOperation : sim::FaultMode::AtOnce;
}

sim::CompletionPlan SimPlan(const Plan& plan) {
  // Indexed by the numeric value of plan.when, so the order here must follow the enumerators of
  // control's Completion: value 0 gives Worker, 4 gives Held. The index is not checked, so a new
  // enumerator needs its entry here too.
  static constexpr sim::Completion completions[] = {sim::Completion::Worker, sim::Completion::AfterAttach,
                                                    sim::Completion::BeforeAttach, sim::Completion::Inline,
                                                    sim::Completion::Held};
  // nullResult is not named here and keeps its default; PlanNullResult sets it afterwards.
  return {.when = completions[static_cast<int>(plan.when)],
          .failure = plan.failure,
          .cancel = plan.cancel,
          .launchResult = plan.launchResult};
}

void ResetRuntime() { sim::Reset(); }
void InstallRuntimeClasses() { sim::InstallRuntimeClasses(); }
std::size_t LiveStrings() { return sim::LiveStrings(); }
std::size_t LiveTaskAllocations() { return sim::LiveTaskAllocations(); }
std::size_t LiveMarshalers() { return sim::LiveMarshalers(); }
std::map<std::string, std::size_t> LiveObjectsByClass() { return sim::LiveObjectsByClass(); }
std::vector<HRESULT> OriginatedErrors() { return sim::OriginatedErrors(); }
MarshalerCall LastMarshalerCall() { return sim::LastMarshalerCall(); }
HRESULT GetRuntimeClassFactory(std::u16string_view className, abi::IActivationFactory** factory) {
  return sim::GetRuntimeClassFactory(className, factory);
}
void RegisterActivationFactory(std::u16string_view className, abi::IInspectable* factory) {
  sim::RegisterActivationFactory(className, factory);
}
std::u16string RuntimeStringText(abi::HSTRING string) { return sim::TextOf(string); }
std::u16string WindowsPath(std::string_view hostPath) { return sim::WindowsPath(hostPath); }

void RecordCallOrder(bool on) { sim::RecordCallOrder(on); }
std::vector<std::string> CallOrder() { return sim::CallOrder(); }
void DuringCall(std::string_view call, unsigned occurrence, std::function<void()> action) {
  sim::DuringCall(call, occurrence, std::move(action));
}
// Only when is given, so the plan's failure, cancel and launchResult keep the defaults of Plan.
void PlanNullResult(std::string_view call, unsigned occurrence, Completion when) {
  sim::CompletionPlan plan = SimPlan({.when = when});
  plan.nullResult = true;
  sim::PlanCompletion(call, occurrence, plan);
}
// Copies the id and call of each operation into control's own struct, keeping the order. The list
// is a snapshot: completing an operation does not change a vector already returned. The ids are
// what CompleteHeld takes.
std::vector<HeldOperation> HeldOperations() {
  std::vector<HeldOperation> held;
  for (const sim::HeldOperation& operation : sim::HeldOperations()) held.push_back({operation.id, operation.call});
  return held;
}
bool CompleteHeld(unsigned id) { return sim::CompleteHeld(id); }

// Copied field by field because control's PostedMessage is a type of its own; a field added to it
// must be filled here as well.
std::vector<PostedMessage> PostedMessages() {
  std::vector<PostedMessage> messages;
  for (const sim::PostedMessage& posted : sim::PostedMessages()) {
    messages.push_back({posted.window, posted.message, posted.wParam, posted.lParam});
  }
  return messages;
}
HWND CreateThreadWindow() { return sim::CreateThreadWindow(); }
void DestroyThreadWindow(HWND window) { sim::DestroyThreadWindow(window); }
void ReuseWindowHandle(HWND window) { sim::ReuseWindowHandle(window); }
bool PostToWindowThread(HWND window, std::function<void()> work) {
  return sim::PostToWindowThread(window, std::move(work));
}
// Passed through without conversion, which compiles only while both sides share the record type.
std::vector<SheetRecord> SheetsForWindow(HWND window) { return sim::SheetsForWindow(window); }
// The value-initialized mode has to remain the one that raises the request inside the call.
void RaiseDataRequestsInTheCall() { sim::SetShareSheetMode({}); }
void KeepSharedItems(bool keep) { sim::KeepSharedItems(keep); }

void StopClock() { sim::StopClock(); }
void AdvanceClock(std::uint64_t milliseconds) { sim::AdvanceClock(milliseconds); }
bool ModulePinned(std::string_view modulePath) { return sim::ModulePinned(modulePath); }
// Does not wait for the platform to go idle, whereas LibraryModule waits before it drops pins, so
// that no platform thread is still in the module's code at the unload.
void DropModulePins() { sim::DropModulePins(); }

}  // namespace quillon::control
