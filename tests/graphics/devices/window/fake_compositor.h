// A fake Wayland compositor's answers on one connection: a valid one and the ways a
// compositor misbehaves.
#pragma once

namespace fake_display {

enum class WaylandAnswer {
  Valid,                 // a compositor, a seat, shared memory and an output; every sync done
  SilentAfterRoundTrip,  // the first round trip answered, then silence
  ProtocolError,         // a wl_display error event for the first sync
  Malformed,             // a global whose interface name lacks its ending zero byte
  OversizedString,       // a global whose name is said to be longer than the message
  HangUpMidMessage,      // half of the first sync's answer, then the connection closed
};

// The message of the protocol error.
inline constexpr const char* WaylandErrorMessage = "fake compositor says no";

// Answers the client on the connected socket, until it hangs up or the answer ends.
void ServeWayland(int socket, WaylandAnswer answer);

}  // namespace fake_display
