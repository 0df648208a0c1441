// Values from outside the program as they may be shown on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// A value from outside the program (an environment entry, a path, a library's message) as
// it may be shown on a terminal: control characters (C0, DEL, C1) and bytes that are not
// valid UTF-8 become \xHH, so that no byte of it can act as a terminal sequence.
std::string Printable(std::string_view value);

}  // namespace runtime
