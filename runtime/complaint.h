// Lines on standard error that say why something did not work.
#pragma once

#include <string_view>

// The outside values in a complaint are shown through Printable.
#include "runtime/printable.h"

namespace runtime {

// Writes "<program>: <text>" and a line end on standard error, as far as it takes them.
// Without allocating: a line up to PIPE_BUF bytes in one write, so that it reaches a pipe
// whole beside other processes' lines, a longer one in pieces of that size.
void Complain(std::string_view text);

}  // namespace runtime
