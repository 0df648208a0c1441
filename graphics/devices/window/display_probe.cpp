// A first look at the display named, with a deadline, before SDL connects without one.
#include "graphics/devices/window/display_probe.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include "graphics/devices/window/wayland_probe.h"
#include "graphics/devices/window/x11_authority.h"
#include "graphics/devices/window/x11_connection.h"
#include "graphics/devices/window/x11_probe.h"

namespace graphics {
namespace {

// How long to wait before connecting again to an X server that closed the connection.
constexpr std::chrono::milliseconds HangUpRetry(50);

}  // namespace

DisplayProbe::DisplayProbe(bool x11, std::chrono::milliseconds patience) {
  ProbeClock::time_point deadline = ProbeClock::now() + patience;
  if (x11) {
    LookAtX11(deadline);
  } else {
    LookAtWayland(deadline);
  }
}

DisplayProbe::~DisplayProbe() {
  if (x11_socket_ >= 0) close(x11_socket_);
  if (wayland_ != nullptr) wl_display_disconnect(wayland_);
}

void DisplayProbe::LookAtX11(ProbeClock::time_point deadline) {
  char* host = nullptr;
  int number = 0, screen = 0;
  if (xcb_parse_display(nullptr, &host, &number, &screen) == 0) return;
  // A server that hangs up is asked again until the deadline: one that resets (Xvfb, as its
  // last client leaves) closes the connections it takes meanwhile. Where the deadline
  // passes during a later try, the hang-up is the reason.
  for (bool hung_up = false;; hung_up = true) {
    X11Connection connection = ConnectX11(host, number, deadline);
    x11_socket_ = connection.socket;
    refusal_ = connection.trouble != nullptr ? connection.trouble : "";
    if (x11_socket_ >= 0) {
      refusal_ = X11Trouble(x11_socket_, X11AuthorizationFor(x11_socket_, number), deadline);
    }
    int left = MillisecondsLeft(deadline);
    if (hung_up && left == 0 && !refusal_.empty()) refusal_ = X11HungUp;
    if (refusal_ != X11HungUp || left == 0) break;
    close(x11_socket_);
    std::this_thread::sleep_for(std::min(HangUpRetry, std::chrono::milliseconds(left)));
  }
  std::free(host);
}

void DisplayProbe::LookAtWayland(ProbeClock::time_point deadline) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (std::getenv("WAYLAND_SOCKET") == nullptr && (name == nullptr || name[0] != '/') &&
      (folder == nullptr || folder[0] != '/')) {
    refusal_ = "XDG_RUNTIME_DIR, the folder of its socket, is unset or not an absolute path";
    return;
  }
  wayland_ = wl_display_connect(nullptr);
  if (wayland_ != nullptr) refusal_ = WaylandTrouble(wayland_, deadline);
}

}  // namespace graphics
