/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Malformed input does not stop a
 * conversion: Replacement goes out in its place and reading continues. The Append functions do not
 * check their argument, so the decoding side must hand them valid code points only.
 */
#include "host/text.h"

namespace quillon::host {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// For example, U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// For example, U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
    return;
  }
  code -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (code >> 10));
  out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// The code point of the sequence at text[i], advancing i past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  // Needs i < text.size(). Advancing here means each call consumes at least one byte, so the loop
  // in Utf16 ends.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  std::size_t length = 0;
  char32_t code = 0;
  // The smallest code that needs this length; it rejects overlong forms such as C0 80, which
  // decodes to 0.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return Replacement;
  }
  for (std::size_t k = 0; k < length; ++k) {
    // The byte that breaks the sequence is not consumed, so the next call starts on it: E2 41
    // gives U+FFFD, then A.
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return Replacement;
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  const bool valid = code >= least && code <= 0x10FFFF && !IsHighSurrogate(code) && !IsLowSurrogate(code);
  return valid ? code : Replacement;
}

}  // namespace

std::string Utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // The increment consumes the low surrogate, so the loop does not meet it again as a lone
      // one.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  // Always enough: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
  return out;
}

}  // namespace quillon::host
