// The marks the library leaves on a host's window, as window properties, which go with the
// window: its handle value comes back for a later window, and only the marks tell the two
// apart. One says that this copy of the library bound the window at that handle; the other,
// read by every copy of the library in the process, names the share whose sheet was shown
// last on the window, since the platform's data request belongs to the latest sheet.
#pragma once

#include "platform/types.h"

namespace quillon::share {

class ShareRequest;

// Marks window as bound by this copy; false when the platform refuses (no such window).
bool MarkBound(HWND window) noexcept;
// Whether the window at this handle is the one this copy bound: false once that window is
// destroyed, and for a new window that took its handle value.
bool StillBound(HWND window) noexcept;
// Takes the binding mark off a window that outlives its binding.
void RemoveBoundMark(HWND window) noexcept;

// Names share as the one whose sheet is shown next on window; false when the platform
// refuses.
bool MarkSheetShown(HWND window, const ShareRequest& share) noexcept;
// The share named last on window, by any copy of the library; null when none is.
const void* SheetShownLast(HWND window) noexcept;
// Takes the mark off window while it still names share.
void RemoveSheetShownMark(HWND window, const ShareRequest& share) noexcept;

}  // namespace quillon::share
