// Window device: an SDL window that shows the screen scaled, and its key presses.
#pragma once

#include <string>

#include "graphics/core/device.h"

namespace graphics {

struct WindowSettings {
  std::string title;
};

// The device lives in a module of its own, so that SDL and its display libraries load only
// with it; the module's one entry, extern "C", has this name and type.
inline constexpr const char* WindowModuleEntry = "OpenWindowModule";
using WindowModuleOpener = Device* (*)(const WindowSettings&);

// The entry opens a resizable 640 x 480 window with the title, and its renderer, so that
// the first frame needs no start-up work. The frame is scaled to the window with its shape
// kept, nearest-neighbour, black bars beside it; on a screen too small for 640 x 480 the
// window opens at the largest 4:3 size that fits. nullptr, after a line on standard error
// that says why, when the display named does not answer within about two seconds (also
// one that took the connection), refuses the connection or answers wrongly (display_probe.h),
// a Wayland one lacks a global SDL needs (a seat among them), the screen's pixels are not
// ones SDL draws (depth under 15 bits, or an unknown format), not even 4 x 3 pixels fit
// or the window cannot be opened. A display that answers the probe and then not SDL ends
// the run with exit code 1 about five seconds after the start, one whose answers make Xlib abort at once,
// each after a line that names it; less address space left than the start needs ends it
// with the out-of-memory line. DISPLAY picks X11, else WAYLAND_DISPLAY Wayland,
// whatever SDL_VIDEODRIVER says. Closing the window ends the
// program as the break does: exit code 255, no message; a display or window that goes
// away ends it so too, after a line on standard error.
// Depends on SDL2 with its X11 or Wayland video driver; renders in software.
// Cannot: repaint while the program computes between frames (only while it waits for a key);
// give the keypad's cursor keys with Num Lock off.

}  // namespace graphics
