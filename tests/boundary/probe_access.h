// The boundary probe: a test build of the library module with the process-wide state in
// reach, and the share sheet binding, the start of the share and the launch preparation
// replaced by doubles that record how the exports hand over to them.
#pragma once

#include "launch/launch_state.h"
#include "platform/library_state.h"
#include "share/share_state.h"

namespace quillon::boundary_probe {

// What the doubles saw at their last call.
struct HandOver {
  HWND bindWindow = nullptr;
  HWND ownerAtBind = nullptr;
  PCWSTR launchFile = nullptr;
  PCWSTR launchFilter = nullptr;
  HWND ownerAtLaunch = nullptr;
  // The share handed over last; the double keeps it as the latest share.
  share::ShareRequest* share = nullptr;
  unsigned shares = 0;
};

struct Access {
  // The module's state, part by part.
  state::LibraryState* library;
  state::ShareState* share;
  state::LaunchState* launch;

  // What the binding and the launch preparation return.
  int* bindResult;
  int* launchResult;
  HandOver* handOver;

  // Lists a binding of window over manager (the binding takes its own reference).
  void (*addBinding)(HWND window, abi::IDataTransferManager* manager);

  // The library's pin of its own module, and a collection of the library to hand out.
  bool (*pinModule)();
  HRESULT (*createVector)(abi::IVector<abi::IStorageItem*>** vector);
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonProbeAccess";

}  // namespace quillon::boundary_probe
