// The library's two exports and its entry hook, as the host sees them.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

extern "C" {

// Shares the files and folders of a path list through the share sheet of window. 0 when
// the share sheet could not be bound, or memory ran out before the walk started; 1 once
// the walk has started.
QUILLON_EXPORT int QUILLON_STDCALL ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description);

// Opens filePath in its default viewer with its folder's files, optionally filtered,
// browsable. 1 when the launch was started; later failures are posted to window.
QUILLON_EXPORT int QUILLON_STDCALL LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter);

// The module's entry point; TRUE for every notification. A detach by FreeLibrary tears the
// process-wide state down; at a process-exit detach (reserved not null) it tells the holders
// to let go without calling into the platform, which may be gone by then.
QUILLON_EXPORT BOOL QUILLON_STDCALL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
}

namespace quillon {

using ShareThisListFunction = int(QUILLON_STDCALL*)(HWND, PCWSTR, PCWSTR, PCWSTR);
using LaunchImageViewerFunction = int(QUILLON_STDCALL*)(HWND, PCWSTR, PCWSTR);
using DllMainFunction = BOOL(QUILLON_STDCALL*)(HINSTANCE, DWORD, LPVOID);

}  // namespace quillon
