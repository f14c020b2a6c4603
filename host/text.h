// UTF-8 and UTF-16 text for the host's command line and reports, the same in both builds.
#pragma once

#include <string>
#include <string_view>

namespace quillon::host {

// A lone surrogate, or a malformed UTF-8 sequence, becomes U+FFFD.
std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);

}  // namespace quillon::host
