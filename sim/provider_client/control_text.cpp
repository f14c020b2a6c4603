/*
 * Reads a text of unknown size by asking, allocating and copying until it fits.
 */
#include "sim/provider_client/control_text.h"

namespace quillon::sim::provider {

std::string ReadControlText(unsigned (*copyOut)(char* buffer, unsigned size)) {
  std::string buffer(copyOut(nullptr, 0), '\0');
  unsigned needed = copyOut(buffer.data(), static_cast<unsigned>(buffer.size()));
  while (needed > buffer.size()) {
    buffer.assign(needed, '\0');
    needed = copyOut(buffer.data(), static_cast<unsigned>(buffer.size()));
  }
  // Drops the terminator, and any surplus when the text shrank meanwhile.
  buffer.resize(needed - 1);
  return buffer;
}

}  // namespace quillon::sim::provider
