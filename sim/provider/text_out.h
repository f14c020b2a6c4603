// Text handed across the control API: copied into the caller's buffer, the size the whole
// text needs returned, so that a caller asks twice when its buffer was too small.
#pragma once

#include <string>

namespace quillon::sim::provider {

// Copies as much of text as fits, always NUL-terminated when capacity > 0; returns
// text.size() + 1.
unsigned CopyOut(const std::string& text, char* buffer, unsigned capacity);

}  // namespace quillon::sim::provider
