// What a fuzz target reads from its input bytes, and how it fails.
//
// Each byte stands for the UTF-16 unit of the same value, so that a seed in plain text reads
// as it is written. Two exceptions reach what plain bytes cannot: 0x00 takes the next two
// bytes as one unit, little-endian (any unit: a surrogate, a letter beyond Latin-1), and the
// bytes 0x10 to 0x1F stand for whole pieces the target names (a folder that exists, a run of
// spaces), which random bytes seldom spell. A unit of value 0 ends the text, as the
// terminator ends the host's string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillon::fuzz {

constexpr std::uint8_t RawUnit = 0x00;
constexpr std::uint8_t FirstPiece = 0x10;
constexpr std::uint8_t LastPiece = 0x1F;

inline std::u16string DecodeText(const std::uint8_t* data, std::size_t size,
                                 std::initializer_list<std::u16string_view> pieces) {
  std::u16string text;
  for (std::size_t at = 0; at < size; ++at) {
    const std::uint8_t byte = data[at];
    char16_t unit = byte;
    if (byte == RawUnit) {
      if (size - at < 3) break;
      unit = static_cast<char16_t>(data[at + 1] | (data[at + 2] << 8));
      at += 2;
    } else if (byte >= FirstPiece && byte <= LastPiece) {
      const std::size_t piece = byte - FirstPiece;
      if (piece < pieces.size()) {
        text += pieces.begin()[piece];
        continue;
      }
    }
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// The text as printable ASCII, every other unit as \uXXXX.
inline std::string Printable(std::u16string_view text) {
  std::string printed;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      printed += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      printed += escaped;
    }
  }
  return printed;
}

// A failed check ends the process, so that libFuzzer keeps the input that failed it.
[[noreturn]] inline void Fail(const char* check, const char* file, int line, std::u16string_view input) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  input: \xC2\xAB%s\xC2\xBB\n", file, line, check,
               Printable(input).c_str());
  std::abort();
}

}  // namespace quillon::fuzz

// Checks condition against the model; input is the decoded text, printed on failure.
#define QUILLON_FUZZ_CHECK(condition, input)                                        \
  do {                                                                              \
    if (!(condition)) ::quillon::fuzz::Fail(#condition, __FILE__, __LINE__, input); \
  } while (false)
