// Runtime strings out of the simulated classes, made only for getters that hand text out
// (text comes in through sim::TextOf, copied at once), and names compared as a viewer
// compares them.
#pragma once

#include <string>
#include <string_view>

#include "platform/abi/base.h"
#include "sim/core/text.h"

namespace quillon::sim::classes {

// A new string for an out-parameter; *string is null on failure and for the empty text.
HRESULT MakeString(std::u16string_view text, abi::HSTRING* string) noexcept;

char16_t FoldCase(char16_t unit) noexcept;
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept;
// Ordering by name as a viewer lists files: case folded first, then ordinal.
bool NameBefore(std::u16string_view a, std::u16string_view b) noexcept;

}  // namespace quillon::sim::classes
