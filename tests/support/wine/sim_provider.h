// The provider DLL's control API, reached in the very module that combase loads from the
// prefix's registration (the same path, so the same instance).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sim/provider/control_api.h"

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

  void Reset() const { reset_(); }
  void FailCall(const std::string& name, unsigned occurrence, HRESULT failure) const {
    failCall_(name.c_str(), occurrence, failure, SimFaultAtOnce, 0);
  }
  void FailCallsFrom(const std::string& name, unsigned occurrence, HRESULT failure) const {
    failCall_(name.c_str(), occurrence, failure, SimFaultAtOnce, 1);
  }
  unsigned CallCount(const std::string& name) const { return callCount_(name.c_str()); }
  std::vector<std::string> Journal() const;
  // Whether the simulated classes are linked in, or every request answers REGDB_E_CLASSNOTREG.
  bool ServesClasses() const { return servesClasses_() != 0; }

  // How asynchronous operations complete (SimComplete... values); see the control API.
  void SetDefaultCompletion(int when, HRESULT failure = S_OK, bool cancel = false, bool launchResult = true) const {
    setDefaultCompletion_(when, failure, cancel ? 1 : 0, launchResult ? 1 : 0);
  }
  void PlanCompletion(const std::string& call, unsigned occurrence, int when, HRESULT failure = S_OK,
                      bool cancel = false, bool launchResult = true) const {
    planCompletion_(call.c_str(), occurrence, 0, when, failure, cancel ? 1 : 0, launchResult ? 1 : 0);
  }
  void FailCall(const std::string& name, unsigned occurrence, HRESULT failure, int mode) const {
    failCall_(name.c_str(), occurrence, failure, mode, 0);
  }

  void WaitUntilIdle() const { waitUntilIdle_(); }
  // Every asynchronous operation from now is held until CompleteAllHeld; then on workers.
  void HoldCompletions() const { setDefaultCompletion_(SimCompleteHeld, 0, 0, 1); }
  void CompleteAllHeld() const { completeAllHeld_(); }
  // The share sheet's data request comes later, on the window's own thread, when it takes
  // its messages.
  void RaiseDataRequestsOnTheWindowsThread() const { setShareSheetMode_(1, 0, 4); }
  // From now on a sheet opens and never raises its data request.
  void RaiseNoDataRequests() const { setShareSheetMode_(2, 0, 4); }
  // From now on each sheet keeps the items it receives until TakeSharedItems hands them
  // out, an IIterable<IStorageItem> with a reference for the caller (null when none were kept).
  void KeepSharedItems() const { keepSharedItems_(1); }
  void* TakeSharedItems() const { return takeSharedItems_(); }
  // From now on each sheet edits the collection it was handed before reading it (see
  // SimEditSharedItemsFunction).
  void EditSharedItems() const { editSharedItems_(1); }
  // The platform's documented thread rules from now on: a launch only on the thread of
  // launchOwner, a share sheet only on its window's thread.
  void StrictThreads(HWND launchOwner) const { setStrictThreads_(launchOwner); }
  // Handlers from now on called on whichever thread completes, not in their apartment.
  void DeliverOnTheCompletingThread() const { setDelivery_(1); }
  unsigned LiveObjects() const { return liveObjects_(); }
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
  SimResetFunction reset_ = nullptr;
  SimFailCallFunction failCall_ = nullptr;
  SimCallCountFunction callCount_ = nullptr;
  SimJournalFunction journal_ = nullptr;
  SimServesClassesFunction servesClasses_ = nullptr;
  SimWaitUntilIdleFunction waitUntilIdle_ = nullptr;
  SimSetDefaultCompletionFunction setDefaultCompletion_ = nullptr;
  SimPlanCompletionFunction planCompletion_ = nullptr;
  SimCompleteAllHeldFunction completeAllHeld_ = nullptr;
  SimSetShareSheetModeFunction setShareSheetMode_ = nullptr;
  SimKeepSharedItemsFunction keepSharedItems_ = nullptr;
  SimTakeSharedItemsFunction takeSharedItems_ = nullptr;
  SimEditSharedItemsFunction editSharedItems_ = nullptr;
  SimSetStrictThreadsFunction setStrictThreads_ = nullptr;
  SimSetDeliveryFunction setDelivery_ = nullptr;
  SimLiveObjectsFunction liveObjects_ = nullptr;
  SimRecordFunction record_ = nullptr;
};

}  // namespace quillon::wine_tier
