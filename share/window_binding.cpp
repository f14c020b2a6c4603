#include "share/window_binding.h"

#include <cstdint>
#include <new>

#include "platform/process.h"
#include "share/window_marks.h"

namespace quillon::share {

namespace {

constexpr std::size_t MinimumChains = 16;
constexpr unsigned MinimumShift = 32 - 4;
// The most bindings the sweep takes out of the lock at once; a chain longer than that has
// its rest looked at on the sweep's next pass.
constexpr std::size_t MostSweptAtOnce = 16;

}  // namespace

WindowBinding* WindowBinding::Create(HWND window, bool homeLastsWithWindow) noexcept {
  return new (std::nothrow) WindowBinding(window, homeLastsWithWindow);
}

WindowBinding::~WindowBinding() {
  if (awaited_ != nullptr && !platform::ProcessIsTerminating()) awaited_->Release();
}

bool WindowBinding::AwaitDataRequest(ShareRequest& share, ULONGLONG now) noexcept {
  ShareRequest* replaced = nullptr;
  {
    platform::LockHeld held(lock_);
    // Asked under the lock: a share is superseded before its successor's walk begins, so a
    // share that comes here after its successor has sees that it was replaced.
    if (share.Superseded() || !MarkSheetShown(window_, share)) return false;
    share.AddRef();
    replaced = awaited_;
    awaited_ = &share;
    ++sheetsWaiting_;
    shownAt_ = now;
  }
  if (replaced != nullptr) replaced->Release();
  return true;
}

ShareRequest* WindowBinding::TakeHeld() noexcept {
  if (sheetsWaiting_ == 0) return nullptr;
  ShareRequest* share = awaited_;
  if (--sheetsWaiting_ > 0) {
    share->AddRef();
    return share;
  }
  awaited_ = nullptr;  // the binding's reference goes to the caller
  RemoveSheetShownMark(window_, *share);
  return share;
}

ShareRequest* WindowBinding::DropHeld() noexcept {
  ShareRequest* share = awaited_;
  awaited_ = nullptr;
  sheetsWaiting_ = 0;
  return share;
}

ShareRequest* WindowBinding::TakeForDataRequest(ULONGLONG now) noexcept {
  ShareRequest* dropped = nullptr;
  {
    platform::LockHeld held(lock_);
    if (sheetsWaiting_ == 0) return nullptr;
    if (!WaitedTooLong(now) && SheetShownLast(window_) == awaited_) return TakeHeld();
    dropped = DropHeld();
  }
  dropped->Release();
  return nullptr;
}

void WindowBinding::ShowingFailed() noexcept {
  ShareRequest* share = nullptr;
  {
    platform::LockHeld held(lock_);
    share = TakeHeld();
  }
  if (share != nullptr) share->Release();
}

void WindowBinding::LetGoOfExpired(ULONGLONG now) noexcept {
  ShareRequest* dropped = nullptr;
  {
    platform::LockHeld held(lock_);
    if (sheetsWaiting_ == 0 || !WaitedTooLong(now)) return;
    dropped = DropHeld();
  }
  dropped->Release();
}

void WindowBinding::End() noexcept {
  // The manager of a window that is gone may refuse; it is let go of all the same.
  if (manager) manager->remove_DataRequested(token);
  manager.Reset();
  LetGoOfShare();
}

void WindowBinding::LetGoOfShare() noexcept {
  ShareRequest* dropped = nullptr;
  {
    platform::LockHeld held(lock_);
    dropped = DropHeld();
  }
  if (dropped != nullptr) dropped->Release();
}

void WindowBindings::Clear() noexcept {
  WindowBinding** chains = nullptr;
  std::size_t count = 0;
  {
    platform::LockHeld held(lock_);
    chains = chains_;
    count = chainCount_;
    chains_ = nullptr;
    chainCount_ = 0;
    listed_ = 0;
    sweepAt_ = 0;
  }
  for (std::size_t chain = 0; chain < count; ++chain) {
    WindowBinding* binding = chains[chain];
    while (binding != nullptr) {
      WindowBinding* next = binding->next_;
      binding->manager.Reset();
      binding->Release();
      binding = next;
    }
  }
  delete[] chains;
}

std::size_t WindowBindings::ChainOf(HWND window) const noexcept {
  // Fibonacci hashing of the handle's bits folded to 32: the top bits of the product,
  // which every bit of the handle reaches.
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  std::uint32_t folded = static_cast<std::uint32_t>(value);
  if constexpr (sizeof(value) > sizeof(folded)) folded ^= static_cast<std::uint32_t>(value >> 16 >> 16);
  return static_cast<std::size_t>((folded * 0x9E3779B1u) >> hashShift_);
}

WindowBinding* WindowBindings::FindHeld(HWND window) const noexcept {
  if (chainCount_ == 0) return nullptr;
  for (WindowBinding* binding = chains_[ChainOf(window)]; binding != nullptr; binding = binding->next_) {
    if (binding->window_ == window) return binding;
  }
  return nullptr;
}

void WindowBindings::Insert(WindowBinding* binding) noexcept {
  WindowBinding*& head = chains_[ChainOf(binding->window_)];
  binding->next_ = head;
  head = binding;
}

WindowBinding* WindowBindings::Find(HWND window) const noexcept {
  platform::LockHeld held(lock_);
  WindowBinding* found = FindHeld(window);
  if (found != nullptr) found->AddRef();
  return found;
}

bool WindowBindings::Remove(WindowBinding* binding) noexcept {
  platform::LockHeld held(lock_);
  if (chainCount_ == 0) return false;
  for (WindowBinding** link = &chains_[ChainOf(binding->window_)]; *link != nullptr; link = &(*link)->next_) {
    if (*link != binding) continue;
    *link = binding->next_;
    binding->next_ = nullptr;
    --listed_;
    return true;
  }
  return false;
}

bool WindowBindings::Full() const noexcept {
  platform::LockHeld held(lock_);
  return listed_ >= chainCount_;
}

std::size_t WindowBindings::LongestChain() const noexcept {
  platform::LockHeld held(lock_);
  std::size_t longest = 0;
  for (std::size_t chain = 0; chain < chainCount_; ++chain) {
    std::size_t length = 0;
    for (const WindowBinding* binding = chains_[chain]; binding != nullptr; binding = binding->next_) ++length;
    if (length > longest) longest = length;
  }
  return longest;
}

void WindowBindings::Sweep(std::size_t bindings, std::size_t chains, ULONGLONG now) noexcept {
  while (bindings > 0 && chains > 0) {
    WindowBinding* looked[MostSweptAtOnce];
    std::size_t count = 0;
    {
      platform::LockHeld held(lock_);
      if (chainCount_ == 0) return;
      chains = chains < chainCount_ ? chains : chainCount_;
      // Whole chains, so that the cursor never stands inside one that may change.
      while (chains > 0 && count < bindings && count < MostSweptAtOnce) {
        const std::size_t chain = sweepAt_ & (chainCount_ - 1);
        std::size_t length = 0;
        for (const WindowBinding* binding = chains_[chain]; binding != nullptr; binding = binding->next_) ++length;
        if (count > 0 && count + length > MostSweptAtOnce) break;
        for (WindowBinding* binding = chains_[chain]; binding != nullptr && count < MostSweptAtOnce;
             binding = binding->next_) {
          binding->AddRef();
          looked[count++] = binding;
        }
        sweepAt_ = chain + 1;
        --chains;
      }
    }
    bindings = count < bindings ? bindings - count : 0;
    // The platform is asked outside the lock.
    for (std::size_t i = 0; i < count; ++i) {
      WindowBinding* binding = looked[i];
      if (!StillBound(binding->Window())) {
        if (Remove(binding)) {
          binding->End();
          binding->Release();  // the table's reference
        }
      } else {
        binding->LetGoOfExpired(now);
      }
      binding->Release();
    }
  }
}

WindowBindings::Added WindowBindings::Add(WindowBinding* binding) noexcept {
  for (;;) {
    std::size_t wanted = 0;
    {
      platform::LockHeld held(lock_);
      if (FindHeld(binding->window_) != nullptr) return Added::AlreadyBound;
      if (listed_ < chainCount_) {
        binding->AddRef();
        Insert(binding);
        ++listed_;
        return Added::Listed;
      }
      wanted = chainCount_ == 0 ? MinimumChains : chainCount_ * 2;
    }
    // A table twice the size, allocated outside the lock, then filled under it unless
    // another thread grew the table meanwhile.
    WindowBinding** grown = new (std::nothrow) WindowBinding*[wanted]();
    WindowBinding** replaced = nullptr;
    {
      platform::LockHeld held(lock_);
      if (grown == nullptr) {
        // No room for a larger table: a longer chain in the one there is, if any.
        if (FindHeld(binding->window_) != nullptr) return Added::AlreadyBound;
        if (chainCount_ == 0) return Added::OutOfMemory;
        binding->AddRef();
        Insert(binding);
        ++listed_;
        return Added::Listed;
      }
      if (wanted > chainCount_) {
        WindowBinding** old = chains_;
        const std::size_t oldCount = chainCount_;
        chains_ = grown;
        chainCount_ = wanted;
        hashShift_ = oldCount == 0 ? MinimumShift : hashShift_ - 1;
        for (std::size_t chain = 0; chain < oldCount; ++chain) {
          for (WindowBinding* moved = old[chain]; moved != nullptr;) {
            WindowBinding* next = moved->next_;
            Insert(moved);
            moved = next;
          }
        }
        replaced = old;
        grown = nullptr;
      }
    }
    delete[] grown;
    delete[] replaced;
  }
}

}  // namespace quillon::share

template class quillon::platform::Counted<quillon::share::WindowBinding>;
