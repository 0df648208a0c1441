// UTF-8 characters read one at a time, malformed bytes refused.
#pragma once

#include <cstddef>
#include <string_view>

namespace runtime {

struct Utf8Character {
  char32_t point;
  size_t length;  // 0: no well-formed character begins the text
};

// The character at the start of `text`. Refused with length 0: an empty text, a byte that
// begins no character (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF), a sequence cut short
// or broken by a byte that does not continue it, an overlong form, a surrogate (U+D800 to
// U+DFFF) and a code point past U+10FFFF.
Utf8Character DecodeUtf8(std::string_view text);

}  // namespace runtime
