// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace runtime {

// Patience without bound: wait for the descriptor as long as it takes.
constexpr int WaitAsLongAsItTakes = -1;

// How far a write came: the bytes the descriptor took, and the errno of the failed write
// that ended it early (EAGAIN when the patience ran out), or 0 for a write that took none.
struct Written {
  size_t bytes;
  int error;
};

// Retries interrupted and partial writes, and waits for a non-blocking descriptor that is
// full, for at most `patience_ms` in all (0: not at all); ends at the first failure, and
// with EINTR where `cut` is given and a signal handler has set it (it is looked at before
// every write, so also after one that a signal cut short). Its callers that have nowhere
// to report a failure (the stop, a device's restore, lines on standard error) pass over
// what it returns. Async-signal-safe.
Written WriteAll(int fd, std::string_view text, int patience_ms = WaitAsLongAsItTakes,
                 const volatile sig_atomic_t* cut = nullptr);

// As WriteAll, with the descriptor non-blocking for the time of the write, so that also one
// that blocks (a terminal whose output is stopped) waits no longer than the patience. Its
// status flags, which other processes share, are put back afterwards. Async-signal-safe.
Written WriteAllWithin(int fd, std::string_view text, int patience_ms);

}  // namespace runtime
