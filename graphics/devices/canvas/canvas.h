// Canvas device: the screen on the page's canvas, the page's keys and taps as key codes.
#pragma once

#include <memory>

#include "graphics/core/device.h"

namespace graphics {

// Depends on the page's Module.canvas, a 640 x 480 <canvas>, which it scales to fit its
// parent. Reading a key waits for the page's next key press without holding the page up
// (the program is built with ASYNCIFY). Closing it stops taking keys.
std::unique_ptr<Device> OpenCanvasDevice();

}  // namespace graphics
