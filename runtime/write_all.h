// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#pragma once

#include <string_view>

namespace runtime {

// Retries interrupted and partial writes; gives up silently at the first failure, for
// writers that have nowhere to report one (the stop, a device's restore, lines on
// standard error). Async-signal-safe.
void WriteAll(int fd, std::string_view text);

}  // namespace runtime
