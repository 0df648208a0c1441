// Values from outside the program as they may be shown on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/utf8.h"

namespace runtime {

// A value from outside the program (an environment entry, a path, a library's message) as
// it may be shown on a terminal: control characters (C0, DEL, C1) and bytes that are not
// valid UTF-8 become \xHH, so that no byte of it can act as a terminal sequence.
std::string Printable(std::string_view value);

// The same, piece by piece into `take` (called with a std::string_view), without
// allocating: for the lines a stop writes.
template <class Take>
void TakePrintable(std::string_view value, Take take) {
  static constexpr char Hex[] = "0123456789abcdef";
  while (!value.empty()) {
    Utf8Character character = DecodeUtf8(value);
    char32_t point = character.point;
    bool control = point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F);
    size_t length = control ? 0 : character.length;
    if (length > 0) {
      take(value.substr(0, length));
    } else {
      auto byte = static_cast<uint8_t>(value[0]);
      const char escaped[] = {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
      take(std::string_view(escaped, sizeof escaped));
      length = 1;
    }
    value.remove_prefix(length);
  }
}

}  // namespace runtime
