// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#pragma once

#include <string_view>

namespace runtime {

// Patience without bound: wait for the descriptor as long as it takes.
constexpr int WaitAsLongAsItTakes = -1;

// Retries interrupted and partial writes, and waits for a non-blocking descriptor that is
// full, for at most `patience_ms` in all; gives up silently at the first failure, for
// writers that have nowhere to report one (the stop, a device's restore, lines on
// standard error). Async-signal-safe.
void WriteAll(int fd, std::string_view text, int patience_ms = WaitAsLongAsItTakes);

}  // namespace runtime
