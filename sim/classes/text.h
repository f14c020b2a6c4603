// Runtime strings in and out of the simulated classes. Text is copied out of the caller's
// strings at once (a borrowed string may be a reference that dies with the call), and
// strings are made only for getters that hand text out.
#pragma once

#include <string>
#include <string_view>

#include "platform/abi/base.h"

namespace quillon::sim::classes {

std::u16string TextOf(abi::HSTRING string);
// A new string for an out-parameter; *string is null on failure and for the empty text.
HRESULT MakeString(std::u16string_view text, abi::HSTRING* string) noexcept;

char16_t FoldCase(char16_t unit) noexcept;
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept;
// Ordering by name as a viewer lists files: case folded first, then ordinal.
bool NameBefore(std::u16string_view a, std::u16string_view b) noexcept;

}  // namespace quillon::sim::classes
