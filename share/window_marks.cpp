#include "share/window_marks.h"

#include <cstdint>

#include "platform/runtime_api.h"

namespace quillon::share {

namespace {

// What the binding mark holds; its address names this copy of the library. A copy that
// bound a window is pinned, so no later copy in the process takes that address.
constinit const char copyIdentity = 0;

constexpr WCHAR SheetShownName[] = QUILLON_WIDE("Quillon.SheetShownLast");

// The binding mark's name, this copy's own: two copies of the library that bind one window
// each need a mark of their own. Made on the stack each time: a static would need the
// thread-safe initialisation that the DLL has no runtime for.
class BoundMarkName {
 public:
  BoundMarkName() noexcept {
    constexpr WCHAR Prefix[] = QUILLON_WIDE("Quillon.WindowBinding.");
    constexpr WCHAR Digits[] = QUILLON_WIDE("0123456789ABCDEF");
    std::size_t at = 0;
    for (; Prefix[at] != 0; ++at) text_[at] = Prefix[at];
    const auto identity = reinterpret_cast<std::uintptr_t>(&copyIdentity);
    for (int shift = static_cast<int>(sizeof(identity) * 8) - 4; shift >= 0; shift -= 4) {
      text_[at++] = Digits[(identity >> shift) & 0xF];
    }
    text_[at] = 0;
  }
  const WCHAR* Get() const noexcept { return text_; }

 private:
  WCHAR text_[sizeof("Quillon.WindowBinding.") + sizeof(std::uintptr_t) * 2] = {};
};

HANDLE BoundMark() noexcept { return const_cast<char*>(&copyIdentity); }

}  // namespace

bool MarkBound(HWND window) noexcept { return SetPropW(window, BoundMarkName().Get(), BoundMark()) != FALSE; }

bool StillBound(HWND window) noexcept { return GetPropW(window, BoundMarkName().Get()) == BoundMark(); }

void RemoveBoundMark(HWND window) noexcept {
  if (StillBound(window)) RemovePropW(window, BoundMarkName().Get());
}

bool MarkSheetShown(HWND window, const ShareRequest& share) noexcept {
  return SetPropW(window, SheetShownName, const_cast<ShareRequest*>(&share)) != FALSE;
}

const void* SheetShownLast(HWND window) noexcept { return GetPropW(window, SheetShownName); }

void RemoveSheetShownMark(HWND window, const ShareRequest& share) noexcept {
  if (SheetShownLast(window) == &share) RemovePropW(window, SheetShownName);
}

}  // namespace quillon::share
