// One ShareThisList call: the library's copies of its three strings, its collection of
// storage items and the state of the walk over its path list. Reference-counted: the
// latest share, a walk that is still pending and a share sheet it opened each hold their
// own reference, so nothing that one of them reads is freed or replaced under it.
#pragma once

#include <atomic>

#include "platform/abi/storage.h"
#include "platform/counted.h"
#include "platform/interface_holder.h"
#include "share/share_walk.h"

namespace quillon::share {

class ShareRequest : public platform::Counted<ShareRequest> {
 public:
  // A request with exact copies of the three texts and a new, empty collection, holding
  // the caller's one reference; null when memory runs out.
  static ShareRequest* Create(PCWSTR pathList, PCWSTR title, PCWSTR description) noexcept;

  const WCHAR* PathListCopy() const noexcept { return pathListCopy_; }
  const WCHAR* ShareTitle() const noexcept { return shareTitle_; }
  const WCHAR* ShareDescription() const noexcept { return shareDescription_; }
  abi::IVector<abi::IStorageItem*>* ShareItems() const noexcept { return shareItems_.Get(); }

  // A newer share has replaced this one: its walk stops at its next step.
  void Supersede() noexcept { superseded_.store(true, std::memory_order_release); }
  bool Superseded() const noexcept { return superseded_.load(std::memory_order_acquire); }

  ShareWalkState& Walk() noexcept { return walk_; }

 private:
  friend class platform::Counted<ShareRequest>;
  ShareRequest() noexcept = default;
  ~ShareRequest();

  std::atomic<bool> superseded_{false};
  WCHAR* pathListCopy_ = nullptr;
  WCHAR* shareTitle_ = nullptr;
  WCHAR* shareDescription_ = nullptr;
  platform::InterfaceHolder<abi::IVector<abi::IStorageItem*>> shareItems_;
  ShareWalkState walk_;
};

}  // namespace quillon::share

extern template class quillon::platform::Counted<quillon::share::ShareRequest>;
