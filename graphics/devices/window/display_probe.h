// A first look at the display named, with a deadline, before SDL connects without one.
#pragma once

#include <chrono>
#include <string>

struct wl_display;

namespace graphics {

// Connects to the display the environment names (DISPLAY for X11, else WAYLAND_DISPLAY)
// and waits at most `patience` for its first answer: the X11 connection setup, or a
// Wayland registry round trip. Refusal() tells why SDL must not be asked: a display that
// accepted the connection and answers nothing, where SDL would wait for ever; a Wayland
// compositor without a seat, which SDL cannot start on; a relative Wayland socket name
// without XDG_RUNTIME_DIR, where libwayland would only complain. It is empty where SDL
// may go on, also where the connection itself fails: SDL then tries again and says why.
// The connection stays open until the probe ends, so that a server that resets when its
// last client leaves (Xvfb) does not while SDL connects.
class DisplayProbe {
 public:
  DisplayProbe(bool x11, std::chrono::milliseconds patience);
  ~DisplayProbe();
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;

  const std::string& Refusal() const { return refusal_; }

 private:
  void LookAtX11(std::chrono::steady_clock::time_point deadline);
  void LookAtWayland(std::chrono::steady_clock::time_point deadline);

  int x11_socket_ = -1;
  wl_display* wayland_ = nullptr;
  std::string refusal_;
};

}  // namespace graphics
