// Lines on standard error that say why something did not work, outside values made safe.
#include "runtime/complaint.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

#include "runtime/write_all.h"

namespace runtime {
namespace {

// The length of the well-formed UTF-8 sequence of a printable character at the start of
// `text`, or 0.
size_t PrintableSequence(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
  uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  if (lead == 0xC2 && byte(1) <= 0x9F) return 0;  // U+0080 to U+009F: the C1 controls
  return length;
}

}  // namespace

std::string Printable(std::string_view value) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  while (!value.empty()) {
    size_t length = PrintableSequence(value);
    if (length > 0) {
      shown.append(value.substr(0, length));
    } else {
      auto byte = static_cast<uint8_t>(value[0]);
      shown += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
      length = 1;
    }
    value.remove_prefix(length);
  }
  return shown;
}

void Complain(std::string_view text) {
  std::string line = program_invocation_short_name;
  line += ": ";
  line += text;
  line += "\r\n";
  WriteAll(STDERR_FILENO, line);
}

}  // namespace runtime
