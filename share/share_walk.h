// The share walk: every entry of a share's path list resolved into a storage item, one
// lookup at a time and in list order, then the share sheet shown for the owner window.
//
// A completion that arrives inside put_Completed (the lookup had finished already) does
// not run the next step itself: it leaves it to the thread that is setting the handler,
// which runs on in a loop. So a walk of any length runs in constant stack depth.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/abi/storage.h"
#include "platform/interface_holder.h"
#include "platform/strings.h"
#include "share/path_list.h"

namespace quillon::share {

class ShareRequest;

// What the walk does next, when it runs on.
enum class WalkStep {
  ReadEntry,   // read the entry at the cursor
  LookUpItem,  // look the current item up in the cached folder
  Over,        // the walk has ended or stopped
};

// Whether a completion handler ran while put_Completed was still setting it.
enum class HandlerSetting : int {
  Idle,     // no handler is being set
  Setting,  // put_Completed has not returned yet
  Inline,   // the handler ran before put_Completed returned; the setting thread runs on
};

// The walk's state. Used by one step at a time: each step starts at most one lookup, as
// its last action, and only that lookup's handler continues the walk.
struct ShareWalkState {
  std::size_t nextPathCursor = 0;  // where the next entry begins in the path list
  WalkStep next = WalkStep::ReadEntry;
  // The current entry's folder part, in the list and, once it is to be looked up, as a
  // runtime string; its name part as a runtime string.
  PathText currentFolderText;
  platform::StringHolder currentFolderPath;
  platform::StringHolder currentItemName;
  // The folder of the last folder lookup and the folder part it was made for, in the list:
  // an entry of the same folder is compared with it unit by unit, with no string made.
  platform::InterfaceHolder<abi::IStorageFolder> cachedFolder;
  PathText cachedFolderPath;
  std::atomic<HandlerSetting> handlerSetting{HandlerSetting::Idle};
};

// Makes request the latest share, taking over the caller's reference, and starts its walk
// on this thread. The share it replaces is superseded: its walk stops at its next step.
void StartShare(ShareRequest* request) noexcept;

}  // namespace quillon::share
