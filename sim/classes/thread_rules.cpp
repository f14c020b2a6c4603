/*
 * Keeps one process-wide strict switch and launch owner, and lets each rule pass or refuse a call
 * by asking OnWindowThread. Outside strict mode the rules pass without looking at the window. A
 * refusal is noted in the journal before its error is returned.
 */
#include "sim/classes/thread_rules.h"

#include <atomic>
#include <string>

#include "sim/classes/classes_control.h"
#include "sim/core/journal.h"

namespace quillon::sim::classes {

namespace {

constexpr HRESULT WrongThread = static_cast<HRESULT>(0x8001010Eu);  // RPC_E_WRONG_THREAD

struct Rules {
  std::atomic<bool> strict{false};
  // While this is null in strict mode, LaunchThreadRule refuses from every thread, since no thread
  // owns a null window.
  std::atomic<HWND> launchOwner{nullptr};
};

Rules& TheRules() {
  static Rules rules;
  return rules;
}

}  // namespace

HRESULT LaunchThreadRule() noexcept {
  Rules& rules = TheRules();
  if (!rules.strict.load() || OnWindowThread(rules.launchOwner.load())) return S_OK;
  Note("launch refused off the owner window's thread");
  return E_ILLEGAL_METHOD_CALL;
}

HRESULT ShareSheetThreadRule(HWND window) noexcept {
  if (!TheRules().strict.load() || OnWindowThread(window)) return S_OK;
  Note("share sheet refused off the window's thread");
  return WrongThread;
}

HRESULT ManagerThreadRule(HWND window, const char* call) noexcept {
  if (!TheRules().strict.load() || OnWindowThread(window)) return S_OK;
  Note(std::string(call) + " refused off the window's thread");
  return WrongThread;
}

void ResetThreadRules() {
  TheRules().strict.store(false);
  TheRules().launchOwner.store(nullptr);
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

void SetStrictThreads(HWND launchOwner) {
  // The owner is stored before the switch, so a thread that sees strict mode turned on also sees
  // its owner.
  classes::TheRules().launchOwner.store(launchOwner);
  classes::TheRules().strict.store(true);
}

}  // namespace quillon::sim
