// A first look at a Wayland compositor: the round trips SDL makes at its start, each
// within a deadline.
#pragma once

#include <string>

#include "graphics/devices/window/display_wait.h"

struct wl_display;

namespace graphics {

// The reason for a compositor without a seat.
inline constexpr const char* NoSeat = "it offers no seat (no keyboard), which SDL needs";

// On the connected display: the registry's round trip, in which the compositor names its
// globals, then one that binds those SDL and its decorations use, in which they tell what
// they are. Empty where the compositor answered both within the deadline with the globals
// SDL needs; else why SDL must not be asked: a protocol error, a message libwayland cannot
// read, a hang-up (each with libwayland's own line, which is kept from standard error),
// silence, or a global that SDL needs missing or unanswered.
std::string WaylandTrouble(wl_display* display, ProbeClock::time_point deadline);

}  // namespace graphics
