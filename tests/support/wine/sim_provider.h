// The provider DLL's control API, reached in the very module that combase loads from the
// prefix's registration (the same path, so the same instance), through the kit's header as
// a host's tests reach it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kit/quillon_sim.h"

namespace quillon::wine_tier {

class SimProvider {
 public:
  // The provider the build made (QUILLON_SIM_PROVIDER, set by ctest).
  static std::wstring Path();

  SimProvider();
  SimProvider(const SimProvider&) = delete;
  SimProvider& operator=(const SimProvider&) = delete;
  ~SimProvider();

  bool Loaded() const;

  void Reset() const { sim_.Reset(); }
  void FailCall(const std::string& name, unsigned occurrence, HRESULT failure) const {
    sim_.FailCall(name.c_str(), occurrence, failure, QUILLON_SIM_FAULT_AT_ONCE, 0);
  }
  void FailCallsFrom(const std::string& name, unsigned occurrence, HRESULT failure) const {
    sim_.FailCall(name.c_str(), occurrence, failure, QUILLON_SIM_FAULT_AT_ONCE, 1);
  }
  unsigned CallCount(const std::string& name) const { return sim_.CallCount(name.c_str()); }
  std::vector<std::string> Journal() const;
  // Whether the simulated classes are linked in, or every request answers REGDB_E_CLASSNOTREG.
  bool ServesClasses() const { return sim_.ServesClasses() != 0; }

  // How asynchronous operations complete (QUILLON_SIM_COMPLETE_... values); see the control API.
  void SetDefaultCompletion(int when, HRESULT failure = S_OK, bool cancel = false, bool launchResult = true) const {
    sim_.SetDefaultCompletion(when, failure, cancel ? 1 : 0, launchResult ? 1 : 0);
  }
  void PlanCompletion(const std::string& call, unsigned occurrence, int when, HRESULT failure = S_OK,
                      bool cancel = false, bool launchResult = true) const {
    sim_.PlanCompletion(call.c_str(), occurrence, 0, when, failure, cancel ? 1 : 0, launchResult ? 1 : 0);
  }
  void FailCall(const std::string& name, unsigned occurrence, HRESULT failure, int mode) const {
    sim_.FailCall(name.c_str(), occurrence, failure, mode, 0);
  }

  void WaitUntilIdle() const { sim_.WaitUntilIdle(); }
  // Every asynchronous operation from now is held until CompleteAllHeld; then on workers.
  void HoldCompletions() const { sim_.SetDefaultCompletion(QUILLON_SIM_COMPLETE_HELD, 0, 0, 1); }
  void CompleteAllHeld() const { sim_.CompleteAllHeld(); }
  // The share sheet's data request comes later, on the window's own thread, when it takes
  // its messages.
  void RaiseDataRequestsOnTheWindowsThread() const { sim_.SetShareSheetMode(1, 0, 4); }
  // From now on a sheet opens and never raises its data request.
  void RaiseNoDataRequests() const { sim_.SetShareSheetMode(2, 0, 4); }
  // From now on each sheet keeps the items it receives until TakeSharedItems hands them
  // out, an IIterable<IStorageItem> with a reference for the caller (null when none were kept).
  void KeepSharedItems() const { sim_.KeepSharedItems(1); }
  void* TakeSharedItems() const { return sim_.TakeSharedItems(); }
  // From now on each sheet edits the collection it was handed before reading it (see
  // QuillonSimEditSharedItemsFunction).
  void EditSharedItems() const { sim_.EditSharedItems(1); }
  // The platform's documented thread rules from now on: a launch only on the thread of
  // launchOwner, a share sheet only on its window's thread.
  void StrictThreads(HWND launchOwner) const { sim_.SetStrictThreads(launchOwner); }
  // Handlers from now on called on whichever thread completes, not in their apartment.
  void DeliverOnTheCompletingThread() const { sim_.SetDelivery(1); }
  unsigned LiveObjects() const { return sim_.LiveObjects(); }
  // What the platform received, as JSON: {"sheets":[...],"launches":[...]}.
  std::string Record() const;

  // Factory requests that reached the provider through combase: for one class, or for
  // every class the prefix routes to it.
  unsigned FactoryRequests(const std::string& className) const;
  unsigned FactoryRequests() const;
  // The fault name that fails the factory request of one class.
  static std::string FactoryRequestOf(const std::string& className);

 private:
  HMODULE module_ = nullptr;
  QuillonSim sim_{};
  bool loaded_ = false;
};

}  // namespace quillon::wine_tier
