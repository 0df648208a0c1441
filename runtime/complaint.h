// Lines on standard error that say why something did not work, outside values made safe.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// A value from outside the program (an environment entry, a path, a library's message) as
// it may be shown on a terminal: control characters (C0, DEL, C1) and bytes that are not
// valid UTF-8 become \xHH, so that no byte of it can act as a terminal sequence.
std::string Printable(std::string_view value);

// "<program>: <text>" and a line feed, the program's name made safe as Printable makes it.
std::string ComplaintLine(std::string_view text);

// Writes the complaint line on standard error, as far as it takes it.
void Complain(std::string_view text);

}  // namespace runtime
