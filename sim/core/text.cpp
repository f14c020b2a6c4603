// UTF-8 and UTF-16 conversion for the simulation's reports and paths.
#include <string>

#include "sim/control.h"

namespace quillon::sim {

std::string Utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (unit >> 18));
      out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t unit = lead;
    std::size_t extra = 0;
    if (lead >= 0xF0) {
      unit = lead & 0x07;
      extra = 3;
    } else if (lead >= 0xE0) {
      unit = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xC0) {
      unit = lead & 0x1F;
      extra = 1;
    }
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i)
      unit = (unit << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    if (unit >= 0x10000) {
      unit -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (unit >> 10));
      out += static_cast<char16_t>(0xDC00 + (unit & 0x3FF));
    } else {
      out += static_cast<char16_t>(unit);
    }
  }
  return out;
}

}  // namespace quillon::sim
