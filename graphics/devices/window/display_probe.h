// A first look at the display named, with a deadline, before SDL connects without one.
#pragma once

#include <chrono>
#include <string>

struct wl_display;

namespace graphics {

// Connects to the display the environment names (DISPLAY for X11, else WAYLAND_DISPLAY)
// and asks it within `patience` what SDL will ask first: the X11 connection setup and a
// request (x11_probe.h), or the Wayland round trips of SDL's start (wayland_probe.h).
// Refusal() tells why SDL must not be asked: a display that refuses, answers wrongly or
// not at all, where SDL would wait for ever or crash; also a relative Wayland socket name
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
