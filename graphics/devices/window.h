// Window device: an SDL window that shows the screen scaled, and its key presses.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// A resizable 640 x 480 window titled "varhist", created with its renderer here, so that
// the first chart needs no start-up work. nullptr when there is no display (neither
// DISPLAY nor WAYLAND_DISPLAY set) or the window cannot be opened. Closing the window ends
// the program as the break does: exit code 255, no message.
std::unique_ptr<Device> OpenWindowDevice();

}  // namespace graphics
