/*
 * Makes runtime strings for getters and compares names with only the letters a to z folded, so the
 * result depends on no locale. Both comparisons go through FoldCase and thus agree on which names
 * are equal but for case.
 */
#include "sim/classes/text.h"

#include <algorithm>

#include "platform/runtime_api.h"

namespace quillon::sim::classes {

HRESULT MakeString(std::u16string_view text, abi::HSTRING* string) noexcept {
  if (string == nullptr) return E_POINTER;
  *string = nullptr;
  // The length is passed explicitly because a view need not end in a null.
  return WindowsCreateString(reinterpret_cast<const WCHAR*>(text.data()), static_cast<UINT32>(text.size()), string);
}

char16_t FoldCase(char16_t unit) noexcept {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

bool NameBefore(std::u16string_view a, std::u16string_view b) noexcept {
  const auto folded = [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  // "README" and "readme" fold alike, so the ordinal order decides: R (0x52) comes before r
  // (0x72).
  return a < b;
}

}  // namespace quillon::sim::classes
