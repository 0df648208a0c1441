// Lines on standard error that say why something did not work, outside values made safe.
#include "runtime/complaint.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

#include "runtime/utf8.h"
#include "runtime/write_all.h"

namespace runtime {
namespace {

// The length of the well-formed UTF-8 character at the start of `text` when it is printable:
// no C0 control, DEL or C1 control (U+0080 to U+009F); else 0.
size_t PrintableSequence(std::string_view text) {
  Utf8Character character = DecodeUtf8(text);
  char32_t point = character.point;
  if (point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F)) return 0;
  return character.length;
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

std::string ComplaintLine(std::string_view text) {
  // The name too comes from outside (exec -a can make it anything).
  std::string line = Printable(program_invocation_short_name);
  line += ": ";
  line += text;
  line += '\n';  // a Linux program's message ends so; the carriage return is for its output
  return line;
}

void Complain(std::string_view text) { WriteAll(STDERR_FILENO, ComplaintLine(text)); }

}  // namespace runtime
