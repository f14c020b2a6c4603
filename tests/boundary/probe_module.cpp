// The probe's own part of the module: the state in reach, the doubles, and (linked in from
// tests/support) non-throwing allocation that can be made to fail. Everything else is the
// library's boundary as shipped.
#include <string>

#include "collection/storage_item_vector.h"
#include "launch/launch_preparation.h"
#include "platform/export.h"
#include "platform/module_pin.h"
#include "share/share_sheet.h"
#include "share/share_walk.h"
#include "tests/boundary/probe_access.h"
#include "tests/support/journal_note.h"

namespace {

// Both results start at 0 with each fresh load, so a share stops at the binding until a test
// writes 1 through Access.
int bindResult = 0;
int launchResult = 0;
quillon::boundary_probe::HandOver handOver;

void AddBinding(HWND window, quillon::abi::IDataTransferManager* manager) {
  quillon::share::WindowBinding* binding = quillon::share::WindowBinding::Create(window, true);
  if (binding == nullptr) return;
  binding->manager.CopyFrom(manager);
  static_cast<void>(quillon::state::Share.sheetBindings.Add(binding));
  // Drops the reference from Create; the list's own keeps the binding, and with it the manager,
  // until teardown.
  binding->Release();
}

}  // namespace

namespace quillon::share {

int BindShareSheet(HWND window) noexcept {
  handOver.bindWindow = window;
  // Read during the call, so a test can tell that the export stored its window before binding.
  handOver.ownerAtBind = state::Library.ownerWindow.load();
  test_support::NoteInJournal("bind");
  return bindResult;
}

void StartShare(ShareRequest* request) noexcept {
  handOver.share = request;
  // Counts only shares that got past the binding: bind results 0, then 1, leave it at 1.
  ++handOver.shares;
  test_support::NoteInJournal("share of " + test_support::Utf8Of(request->PathListCopy()));
  // This frees the share kept before, so pointers into an earlier request dangle from here on.
  state::Share.latestShare.Attach(request);
}

}  // namespace quillon::share

namespace quillon::launch {

int PrepareViewerLaunch(PCWSTR filePath, PCWSTR filter) noexcept {
  // Keeps the caller's pointers rather than copies, so tests can compare addresses; they are valid
  // only as long as the caller's strings.
  handOver.launchFile = filePath;
  handOver.launchFilter = filter;
  handOver.ownerAtLaunch = state::Library.ownerWindow.load();
  test_support::NoteInJournal("prepare launch");
  return launchResult;
}

}  // namespace quillon::launch

extern "C" QUILLON_EXPORT quillon::boundary_probe::Access* QuillonProbeAccess() {
  // Points into this loaded copy of the module, so it must be fetched again after every reload.
  static quillon::boundary_probe::Access access{
      .library = &quillon::state::Library,
      .share = &quillon::state::Share,
      .launch = &quillon::state::Launch,
      .bindResult = &bindResult,
      .launchResult = &launchResult,
      .handOver = &handOver,
      .addBinding = &AddBinding,
      .pinModule = &quillon::platform::PinModule,
      .createVector = &quillon::collection::CreateStorageItemVector,
  };
  return &access;
}
