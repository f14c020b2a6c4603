// Text for the simulation and the hosts: one UTF-8 and UTF-16 converter, the same in both
// builds, and the text of a runtime string.
#pragma once

#include <string>
#include <string_view>

#include "platform/abi/base.h"

namespace quillon::sim {

// A lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);
// Each malformed UTF-8 sequence becomes one U+FFFD: a stray continuation byte, a lead byte
// that none can be (F8 to FF), a sequence cut short (the byte that cuts it starts the next
// one), an overlong form, a surrogate and anything above U+10FFFF.
std::u16string Utf16(std::string_view text);

// A copy of the string's text (a borrowed string may be a reference that dies with the
// call); empty for the null string.
std::u16string TextOf(abi::HSTRING string);

}  // namespace quillon::sim
