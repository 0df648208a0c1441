// Connecting to an X display within a deadline: a local one by its socket's abstract name
// or file, a remote one over TCP with its name looked up meanwhile.
#pragma once

#include "graphics/devices/window/display_wait.h"

namespace graphics {

struct X11Connection {
  int socket = -1;  // connected, non-blocking; -1 where no connection was made
  // Why not, where the display is to blame (nullptr where SDL is to try and say why).
  const char* trouble = nullptr;
};

// Connects to display `number` on `host` ("" or "unix" for the local one).
X11Connection ConnectX11(const char* host, int number, ProbeClock::time_point deadline);

}  // namespace graphics
