// Numbers and result codes as the report writes them.
#pragma once

#include <cstdint>
#include <string>

namespace quillon::field_check {

// 0x and eight hexadecimal digits.
std::wstring HexText(std::uint32_t value);
std::wstring DecimalText(std::uint64_t value);

// A result code by its value, and by its name and what it means here when it is one the
// check meets: "0x80040154 REGDB_E_CLASSNOTREG: the platform's classes are missing".
std::wstring ResultText(std::int32_t result);

// The result code of a class that cannot be activated, as REGDB_E_CLASSNOTREG says it.
inline constexpr std::int32_t ClassNotRegistered = static_cast<std::int32_t>(0x80040154u);

}  // namespace quillon::field_check
