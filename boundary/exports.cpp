// Each export is its part's entry. A call and nothing else: the export's first instruction
// is its own, so that an address in it resolves to the export, not to code inlined there.
#include "boundary/exports.h"

#include "launch/launch.h"
#include "share/share.h"

int QUILLON_STDCALL ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) {
  return quillon::share::ShareList(window, pathList, title, description);
}

int QUILLON_STDCALL LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter) {
  return quillon::launch::LaunchViewer(window, filePath, filter);
}
