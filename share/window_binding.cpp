#include "share/window_binding.h"

#include <cstdint>
#include <new>

#include "platform/process.h"

namespace quillon::share {

namespace {

constexpr std::size_t MinimumSlots = 16;
constexpr unsigned MinimumShift = 32 - 4;

}  // namespace

WindowBinding* WindowBinding::Create(HWND window) noexcept { return new (std::nothrow) WindowBinding(window); }

WindowBinding::~WindowBinding() {
  if (awaited_ != nullptr && !platform::ProcessIsTerminating()) awaited_->Release();
}

ULONG WindowBinding::Release() noexcept {
  const ULONG count = count_.Decrement();
  if (count == 0) delete this;
  return count;
}

bool WindowBinding::AwaitDataRequest(ShareRequest& share) noexcept {
  ShareRequest* replaced = nullptr;
  {
    platform::LockHeld held(lock_);
    // Asked under the lock: a share is superseded before its successor's walk begins, so a
    // share that comes here after its successor has sees that it was replaced.
    if (share.Superseded()) return false;
    share.AddRef();
    replaced = awaited_;
    awaited_ = &share;
    ++sheetsWaiting_;
  }
  if (replaced != nullptr) replaced->Release();
  return true;
}

ShareRequest* WindowBinding::TakeForDataRequest() noexcept {
  platform::LockHeld held(lock_);
  if (sheetsWaiting_ == 0) return nullptr;
  ShareRequest* share = awaited_;
  if (--sheetsWaiting_ > 0) {
    share->AddRef();
  } else {
    awaited_ = nullptr;  // the binding's reference goes to the caller
  }
  return share;
}

void WindowBinding::ShowingFailed() noexcept {
  ShareRequest* share = TakeForDataRequest();
  if (share != nullptr) share->Release();
}

void WindowBindings::Clear() noexcept {
  WindowBinding** slots = nullptr;
  std::size_t count = 0;
  {
    platform::LockHeld held(lock_);
    slots = slots_;
    count = slotCount_;
    slots_ = nullptr;
    slotCount_ = 0;
    listed_ = 0;
  }
  for (std::size_t slot = 0; slot < count; ++slot) {
    WindowBinding* binding = slots[slot];
    while (binding != nullptr) {
      WindowBinding* next = binding->next_;
      binding->manager.Reset();
      binding->Release();
      binding = next;
    }
  }
  delete[] slots;
}

std::size_t WindowBindings::Slot(HWND window) const noexcept {
  // Fibonacci hashing of the handle's bits folded to 32: the top bits of the product,
  // which every bit of the handle reaches.
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  std::uint32_t folded = static_cast<std::uint32_t>(value);
  if constexpr (sizeof(value) > sizeof(folded)) folded ^= static_cast<std::uint32_t>(value >> 16 >> 16);
  return static_cast<std::size_t>((folded * 0x9E3779B1u) >> slotShift_);
}

WindowBinding* WindowBindings::FindHeld(HWND window) const noexcept {
  if (slotCount_ == 0) return nullptr;
  for (WindowBinding* binding = slots_[Slot(window)]; binding != nullptr; binding = binding->next_) {
    if (binding->window_ == window) return binding;
  }
  return nullptr;
}

void WindowBindings::Insert(WindowBinding* binding) noexcept {
  WindowBinding*& head = slots_[Slot(binding->window_)];
  binding->next_ = head;
  head = binding;
}

WindowBinding* WindowBindings::Find(HWND window) const noexcept {
  platform::LockHeld held(lock_);
  WindowBinding* found = FindHeld(window);
  if (found != nullptr) found->AddRef();
  return found;
}

WindowBindings::Added WindowBindings::Add(WindowBinding* binding) noexcept {
  for (;;) {
    std::size_t wanted = 0;
    {
      platform::LockHeld held(lock_);
      if (FindHeld(binding->window_) != nullptr) return Added::AlreadyBound;
      if (listed_ < slotCount_) {
        binding->AddRef();
        Insert(binding);
        ++listed_;
        return Added::Listed;
      }
      wanted = slotCount_ == 0 ? MinimumSlots : slotCount_ * 2;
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
        if (slotCount_ == 0) return Added::OutOfMemory;
        binding->AddRef();
        Insert(binding);
        ++listed_;
        return Added::Listed;
      }
      if (wanted > slotCount_) {
        WindowBinding** old = slots_;
        const std::size_t oldCount = slotCount_;
        slots_ = grown;
        slotCount_ = wanted;
        slotShift_ = oldCount == 0 ? MinimumShift : slotShift_ - 1;
        for (std::size_t slot = 0; slot < oldCount; ++slot) {
          for (WindowBinding* moved = old[slot]; moved != nullptr;) {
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
