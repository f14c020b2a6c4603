// The share walk: every entry of a share's path list resolved into a storage item, one
// lookup at a time and in list order, then the share sheet shown for OwnerWindow.
//
// A completion that arrives inside put_Completed (the lookup had finished already) does
// not run the next step itself: it leaves it to the thread that is attaching, which runs
// on in a loop. So a walk of any length runs in constant stack depth.
#pragma once

#include "platform/abi/storage.h"
#include "share/share_request.h"

namespace quillon::share {

// Makes request the latest share, taking over the caller's reference, and starts its walk
// on this thread. The share it replaces is superseded: its walk stops at its next step.
void StartShare(ShareRequest* request) noexcept;

// One step of the walk: reads the entry at the cursor and starts its lookup, or ends the
// walk. True when the step left the walk to this thread (a folder reused, or a completion
// that arrived inline).
bool ResolveNextSharePath(ShareRequest& share) noexcept;
// Starts the lookup of the current item in the cached folder; true as above.
bool StartShareItemLookup(ShareRequest& share) noexcept;
// Empties the folder cache.
void ResetFolderCache(ShareWalkState& walk) noexcept;

HRESULT OnShareFolderResolved(ShareRequest* share, abi::FolderOperation* operation, abi::AsyncStatus status) noexcept;
HRESULT OnShareItemResolved(ShareRequest* share, abi::ItemOperation* operation, abi::AsyncStatus status) noexcept;

}  // namespace quillon::share
