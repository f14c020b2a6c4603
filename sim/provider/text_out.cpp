/*
 * Bounded copying of a text into a caller's buffer.
 */
#include "sim/provider/text_out.h"

#include <algorithm>
#include <cstring>

namespace quillon::sim::provider {

unsigned CopyOut(const std::string& text, char* buffer, unsigned capacity) {
  if (buffer != nullptr && capacity > 0) {
    // One byte stays for the terminator: "abcd" with capacity 3 copies "ab" and returns 5.
    const std::size_t copied = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<unsigned>(text.size() + 1);
}

}  // namespace quillon::sim::provider
