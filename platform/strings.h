// Runtime strings: an owning holder, a non-owning reference over unchanging text, and the
// ordinal comparison. A reference that cannot be made, or a comparison that fails, raises
// the non-continuable exception that carries the failure.
#pragma once

#include "platform/abi/base.h"

namespace quillon::platform {

// Owns one runtime string; the empty string and "unset" are the same null handle.
class StringHolder {
 public:
  StringHolder() noexcept = default;
  StringHolder(const StringHolder&) = delete;
  StringHolder& operator=(const StringHolder&) = delete;
  ~StringHolder();

  // Deletes the string held, then holds a new copy of the text; false when the string
  // could not be made.
  bool Set(const WCHAR* text, UINT32 length) noexcept;
  // Holds a duplicate of the other's string, unless both hold the same non-null handle;
  // false when the duplicate could not be made.
  bool Set(const StringHolder& other) noexcept;
  void Clear() noexcept;

  abi::HSTRING Get() const noexcept { return value_; }
  bool Empty() const noexcept { return value_ == nullptr; }

 private:
  abi::HSTRING value_ = nullptr;
};

// A string made over text that stays unchanged while the reference is in use.
class StringReference {
 public:
  StringReference(const WCHAR* text, UINT32 length) noexcept;
  template <std::size_t Size>
  explicit StringReference(const WCHAR (&literal)[Size]) noexcept
      : StringReference(literal, static_cast<UINT32>(Size - 1)) {}
  StringReference(const StringReference&) = delete;
  StringReference& operator=(const StringReference&) = delete;

  // Over the whole of a NUL-terminated text.
  static StringReference OverText(const WCHAR* text) noexcept;

  abi::HSTRING Get() const noexcept { return value_; }

 private:
  abi::HSTRING_HEADER header_{};
  abi::HSTRING value_ = nullptr;
};

// 0 when both strings hold the same UTF-16 code units.
INT32 CompareOrdinal(abi::HSTRING a, abi::HSTRING b) noexcept;

}  // namespace quillon::platform
