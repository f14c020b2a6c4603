// The one UTF-8 and UTF-16 converter of the simulation and the hosts: well-formed text
// both ways, and each malformed sequence replaced by one U+FFFD, the rest read afresh.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sim/core/text.h"

namespace quillon::simtest {
namespace {

constexpr char16_t Replacement = 0xFFFD;

// The name becomes part of the test's name, so it has to be unique within the suite and made of
// letters, digits and underscores.
struct Utf8Case {
  const char* name;
  std::string_view utf8;
  std::u16string utf16;
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheExpectedUnits) { EXPECT_EQ(sim::Utf16(GetParam().utf8), GetParam().utf16); }

// A string and not a single character, so that R + R joins two replacements. With char16_t the
// same expression would add numbers.
const std::u16string R(1, Replacement);

// A sequence is replaced as a whole only as far as it could still have become valid. F0 9F 98 at
// the end is a good start cut short and gives one replacement, but in E0 80 AF the 80 may not
// follow E0, so each of the three bytes gives its own. In E2 C3 A9 the C3 ends the first sequence
// and starts a new one, which decodes to U+00E9. Some literals are split because a following A, B
// or b would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8Decoding,
    testing::Values(Utf8Case{"every_length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
                    Utf8Case{"edges_of_the_ranges", "\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
                             u"\u0080\u0800\uD7FF\uE000\U0010FFFF"},
                    Utf8Case{"stray_continuation",
                             "a\x80\xBF"
                             "b",
                             u"a" + R + R + u"b"},
                    Utf8Case{"bytes_that_start_nothing", "\xC0\xC1\xF5\xF8\xFF", R + R + R + R + R},
                    Utf8Case{"overlong_two_bytes", "\xC0\xAF", R + R},
                    Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", R + R + R},
                    Utf8Case{"overlong_four_bytes", "\xF0\x8F\xBF\xBF", R + R + R + R},
                    Utf8Case{"encoded_surrogate", "\xED\xA0\x80", R + R + R},
                    Utf8Case{"above_the_last_code_point", "\xF4\x90\x80\x80", R + R + R + R},
                    Utf8Case{"cut_short_at_the_end", "a\xF0\x9F\x98", u"a" + R},
                    Utf8Case{"cut_short_by_a_character",
                             "\xE2\x82"
                             "A\xF0\x9F"
                             "B",
                             R + u"A" + R + u"B"},
                    Utf8Case{"cut_short_by_a_lead", "\xE2\xC3\xA9", R + u"\u00E9"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  std::string_view utf8;
};

class Utf16Encoding : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Encoding, GivesTheExpectedBytes) { EXPECT_EQ(sim::Utf8(GetParam().utf16), GetParam().utf8); }

// A surrogate without its partner becomes EF BF BD, the UTF-8 form of U+FFFD, and the unit after
// it is kept: D83D before A still yields the A. A reversed pair is two lone surrogates and gives
// two replacements.
INSTANTIATE_TEST_SUITE_P(Inputs, Utf16Encoding,
                         testing::Values(Utf16Case{"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                                         Utf16Case{"lone_high", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
                                         Utf16Case{"lone_low", std::u16string{0xDE00, u'a'},
                                                   "\xEF\xBF\xBD"
                                                   "a"},
                                         Utf16Case{"high_before_a_character", std::u16string{0xD83D, u'A'},
                                                   "\xEF\xBF\xBD"
                                                   "A"},
                                         Utf16Case{"reversed_pair", std::u16string{0xDE00, 0xD83D},
                                                   "\xEF\xBF\xBD\xEF\xBF\xBD"}),
                         [](const testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

// The text needs one, two, three and four bytes per character in UTF-8, the last from a surrogate
// pair. Malformed text could not pass, since replacement loses the original units.
TEST(TextRoundTrip, WellFormedTextComesBackAsItWas) {
  const std::u16string text = u"Z:\\Fotos\\\u00C5rhus \u65E5\u672C \U0001F600.jpg";
  EXPECT_EQ(sim::Utf16(sim::Utf8(text)), text);
}

}  // namespace
}  // namespace quillon::simtest
