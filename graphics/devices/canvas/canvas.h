// Canvas device: the screen on the page's canvas, the page's keys and taps as key codes.
#pragma once

#include <memory>

#include "graphics/core/device.h"

namespace graphics {

// Depends on the page's Module.canvas, a <canvas> that fills the room the page gives the
// chart, which it draws in the screen's device pixels; and on Module.tapArea, where a click
// or a tap is Enter (the canvas where the page names none). Reading a key waits for the
// page's next key press without holding the page up (the program is built with ASYNCIFY).
// Closing it stops taking keys; the last frame stays, redrawn at every new size.
std::unique_ptr<Device> OpenCanvasDevice();

}  // namespace graphics
