// A text of billions of units that costs a few MiB: one block of non-zero units mapped
// again and again into one reserved range, the terminator only in the last block. Reading
// it is the only way to learn its length, as with any text a host passes.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace quillon::fault_sweep {

class RepeatedText {
 public:
  // units non-zero units followed by the terminator; Get() is null when it could not be made.
  explicit RepeatedText(std::size_t units, WCHAR unit = QUILLON_WIDE('a'));
  ~RepeatedText();
  RepeatedText(const RepeatedText&) = delete;
  RepeatedText& operator=(const RepeatedText&) = delete;

  const WCHAR* Get() const { return text_; }

 private:
  void* base_ = nullptr;
  std::size_t size_ = 0;
  const WCHAR* text_ = nullptr;
};

}  // namespace quillon::fault_sweep
