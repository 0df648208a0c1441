// Window device: an SDL window that shows the screen scaled, and its key presses.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// A resizable 640 x 480 window titled "varhist", created with its renderer here, so that
// the first chart needs no start-up work. The chart is scaled to the window with its shape
// kept, nearest-neighbour, black bars beside it. nullptr when there is no display (neither
// DISPLAY nor WAYLAND_DISPLAY set) or the window cannot be opened. Closing the window ends
// the program as the break does: exit code 255, no message.
// Depends on SDL2 with its X11 or Wayland video driver; renders in software.
// Cannot: repaint while the program computes between charts (only while it waits for a key);
// give the keypad's cursor keys with Num Lock off.
std::unique_ptr<Device> OpenWindowDevice();

}  // namespace graphics
