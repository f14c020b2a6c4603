// One ShareThisList call: the library's copies of its three strings, its collection of
// storage items and the state of the walk over its path list. Reference-counted: the
// latest share, a walk that is still pending and a share sheet it opened each hold their
// own reference, so nothing that one of them reads is freed or replaced under it.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/abi/storage.h"
#include "platform/counter.h"
#include "platform/interface_holder.h"
#include "platform/strings.h"
#include "share/path_list.h"

namespace quillon::share {

// What the walk does next, when it runs on.
enum class WalkStep {
  ReadEntry,   // read the entry at the cursor
  LookUpItem,  // look the current item up in the cached folder
  Over,        // the walk has ended or stopped
};

// Whether a completion handler ran while its lookup was still being attached.
enum class Attach : int {
  Idle,       // no lookup is being attached
  Attaching,  // put_Completed has not returned yet
  Inline,     // the handler ran before put_Completed returned; the attaching thread runs on
};

// The walk's state. Used by one step at a time: each step starts at most one lookup, as
// its last action, and only that lookup's handler continues the walk.
struct ShareWalkState {
  std::size_t cursor = 0;  // where the next entry begins in the path list
  WalkStep next = WalkStep::ReadEntry;
  // The current entry's folder part, in the list and, once it is to be looked up, as a
  // runtime string; its name part as a runtime string.
  PathText currentFolderText;
  platform::StringHolder currentFolderPath;
  platform::StringHolder currentItemName;
  // The folder of the last folder lookup and the folder part it was made for, in the list:
  // an entry of the same folder is compared with it unit by unit, with no string made.
  platform::InterfaceHolder<abi::IStorageFolder> cachedFolder;
  PathText cachedFolderText;
  std::atomic<Attach> attach{Attach::Idle};
};

class ShareRequest {
 public:
  // A request with exact copies of the three texts and a new, empty collection, holding
  // the caller's one reference; null when memory runs out.
  static ShareRequest* Create(PCWSTR pathList, PCWSTR title, PCWSTR description) noexcept;

  ShareRequest(const ShareRequest&) = delete;
  ShareRequest& operator=(const ShareRequest&) = delete;

  ULONG AddRef() noexcept { return count_.Increment(); }
  ULONG Release() noexcept;

  const WCHAR* PathList() const noexcept { return pathList_; }
  const WCHAR* Title() const noexcept { return title_; }
  const WCHAR* Description() const noexcept { return description_; }
  abi::IVector<abi::IStorageItem*>* Items() const noexcept { return items_.Get(); }

  // A newer share has replaced this one: its walk stops at its next step.
  void Supersede() noexcept { superseded_.store(true, std::memory_order_release); }
  bool Superseded() const noexcept { return superseded_.load(std::memory_order_acquire); }

  ShareWalkState& Walk() noexcept { return walk_; }

 private:
  ShareRequest() noexcept = default;
  ~ShareRequest();

  platform::Counter<> count_;
  std::atomic<bool> superseded_{false};
  WCHAR* pathList_ = nullptr;
  WCHAR* title_ = nullptr;
  WCHAR* description_ = nullptr;
  platform::InterfaceHolder<abi::IVector<abi::IStorageItem*>> items_;
  ShareWalkState walk_;
};

}  // namespace quillon::share
