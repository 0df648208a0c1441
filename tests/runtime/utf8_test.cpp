// UTF-8 decoding: every well-formed length, and each kind of malformed input refused.
#include "runtime/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each input in a table is decoded once, and the result is compared by length and, where a
// character is expected, by code point. The accepted rows lie mostly at the edges of the encoded
// lengths and of the surrogate gap; many refused rows lie just beyond those edges, and others
// break off or go wrong midway.
struct Utf8Case {
  const char* name;
  std::string text;
  char32_t point;
  // Counts the bytes of the first character only: "A!" gives 1, as the rest of the text is not
  // consumed.
  size_t length;  // 0: refused
};

TEST(Utf8Test, WellFormedCharactersAreReadAndMalformedOnesRefused) {
  // The euro sign's bytes carry 0010, 000010 and 101100, which join to 0x20AC. The overlong E0 9F
  // BF would join to 0x7FF, which fits in two bytes, and F4 90 80 80 to 0x110000, one past the
  // last character.
  const Utf8Case cases[] = {
      {"ASCII", "A!", U'A', 1},
      {"NUL", std::string(1, '\0'), 0, 1},
      {"DEL", "\x7f", 0x7F, 1},
      {"the first two-byte character", "\xc2\x80", 0x80, 2},
      {"e acute", "\xc3\xa9z", 0xE9, 2},
      {"the last two-byte character", "\xdf\xbf", 0x7FF, 2},
      {"the first three-byte character", "\xe0\xa0\x80", 0x800, 3},
      {"the euro sign", "\xe2\x82\xac", 0x20AC, 3},
      {"just below the surrogates", "\xed\x9f\xbf", 0xD7FF, 3},
      {"just above the surrogates", "\xee\x80\x80", 0xE000, 3},
      {"the first four-byte character", "\xf0\x90\x80\x80", 0x10000, 4},
      {"the last character", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"empty", "", 0, 0},
      {"a lone continuation byte", "\x80", 0, 0},
      {"the last continuation byte", "\xbf", 0, 0},
      {"overlong two bytes, C0", "\xc0\xaf", 0, 0},
      {"overlong two bytes, C1", "\xc1\xbf", 0, 0},
      {"overlong three bytes", "\xe0\x9f\xbf", 0, 0},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", 0, 0},
      {"a surrogate", "\xed\xa0\x80", 0, 0},
      {"the last surrogate", "\xed\xbf\xbf", 0, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
      {"lead F5", "\xf5\x80\x80\x80", 0, 0},
      {"lead FF", "\xff", 0, 0},
      {"two bytes cut short", "\xc3", 0, 0},
      {"four bytes cut short", "\xf0\x9f\x98", 0, 0},
      {"second byte no continuation", "\xc3" "A", 0, 0},
      {"third byte no continuation", "\xe2\x82" "A", 0, 0},
      {"fourth byte a new lead", "\xf0\x9f\x98\xc3", 0, 0},
  };
  for (const Utf8Case& c : cases) {
    runtime::Utf8Character character = runtime::DecodeUtf8(c.text);
    EXPECT_EQ(character.length, c.length) << c.name;
    // A refused input is judged by its length of 0 alone; its point is not compared.
    if (c.length > 0) {
      EXPECT_EQ(character.point, c.point) << c.name;
    }
  }
}

}  // namespace
