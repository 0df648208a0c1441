// A fake X server's answers on one connection: a valid one and the ways a server misbehaves.
#pragma once

namespace fake_display {

enum class X11Answer {
  Valid,              // the setup accepted, each GetInputFocus answered
  Truncated,          // half the setup reply, then the connection closed
  OneByte,            // one byte of the setup reply, then silence
  Trickle,            // the setup reply a byte a second
  SilentAfterSetup,   // the setup reply, then silence
  GarbageAfterSetup,  // the setup reply, then bytes that are no X reply
  Refusal,            // the setup refused: authorization required
};

// The reason the refusal gives.
inline constexpr const char* X11RefusalReason =
    "Authorization required, but no authorization protocol specified";

// Answers the client on the connected socket, until it hangs up or the answer ends.
void ServeX11(int socket, X11Answer answer);

}  // namespace fake_display
