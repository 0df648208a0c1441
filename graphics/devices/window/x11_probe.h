// A first look at an X server: its answer to the connection setup and to one request, each
// read whole within a deadline.
#pragma once

#include <string>

#include "graphics/devices/window/display_wait.h"
#include "graphics/devices/window/x11_authority.h"

namespace graphics {

// The start of the reason for a server that refuses the connection; its own reason follows.
inline constexpr const char* X11Refused = "the X server refused the connection: ";

// The reason for a server that closed the connection before its answer was whole: also
// one that resets as its last client leaves (Xvfb), and takes a connection meanwhile.
inline constexpr const char* X11HungUp = "it closed the connection without a whole answer";

// Sends the connection setup with the authorization on the connected, non-blocking socket
// and reads the server's answer whole (its length field bounds it), then sends one request
// and reads its reply. Empty where the server answered both within the deadline as the protocol says;
// else why SDL must not be asked: the server refused (X11Refused and its reason), was
// silent, stopped short, hung up or answered what is not X11. A refusal of an authorization
// the probe could not send (SendsAsItIs) is left to SDL's own connection.
std::string X11Trouble(int socket, const X11Authorization& authorization,
                       ProbeClock::time_point deadline);

}  // namespace graphics
