// Waiting on a display's socket until a deadline: the probes' one clock and their patience.
#include "graphics/devices/window/display_wait.h"

#include <poll.h>

#include <cerrno>

namespace graphics {

int MillisecondsLeft(ProbeClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool SocketReady(int socket, short events, ProbeClock::time_point deadline) {
  for (;;) {
    pollfd wanted{socket, events, 0};
    int ready = poll(&wanted, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace graphics
