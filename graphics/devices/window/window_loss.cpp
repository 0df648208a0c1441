// A display or window that goes away ends the run through the stop, never through Xlib's exit.
#include "graphics/devices/window/window_loss.h"

#include <csignal>
#include <string>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client-core.h>

#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace graphics {
namespace {

::Window own_window = 0;
Display* own_display = nullptr;
volatile sig_atomic_t closing = 0;

// Xlib exits when this returns; the stop never does.
int OnConnectionLost(Display*) {
  if (closing) runtime::Stop(0);
  runtime::Complain("the display went away");
  runtime::Stop(runtime::BreakExitCode);
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  if (closing) return 0;
  if (own_window != 0 && error->resourceid == own_window) {
    runtime::Complain("the window went away");
    runtime::Stop(runtime::BreakExitCode);
  }
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  runtime::Complain("X error passed over: " + runtime::Printable(text) + " (request " +
                    std::to_string(error->request_code) + ")");
  return 0;
}

}  // namespace

void WatchDisplayLoss() { XSetIOErrorHandler(OnConnectionLost); }

void WatchWindowLoss(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  own_window = info.info.x11.window;
  own_display = info.info.x11.display;
  // Set after SDL's start, which puts in a handler of its own that ends in Xlib's exit.
  XSetErrorHandler(OnProtocolError);
}

void WindowClosing() { closing = 1; }

void WindowClosed() {
  if (own_display != nullptr) XSync(own_display, False);
}

bool WaylandDisplayLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
         wl_display_get_error(info.info.wl.display) != 0;
}

}  // namespace graphics
