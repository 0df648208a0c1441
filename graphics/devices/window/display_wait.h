// Waiting on a display's socket until a deadline: the probes' one clock and their patience.
#pragma once

#include <chrono>

namespace graphics {

using ProbeClock = std::chrono::steady_clock;

// The reason for a display that took the connection and sent nothing by the deadline.
inline constexpr const char* SilentDisplay = "it accepted the connection but does not answer";

// What is left until the deadline, 0 once it has passed.
int MillisecondsLeft(ProbeClock::time_point deadline);

// Waits for the socket to be ready for `events` (poll's); false when the deadline passed
// first or the socket failed.
bool SocketReady(int socket, short events, ProbeClock::time_point deadline);

}  // namespace graphics
