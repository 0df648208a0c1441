// Terminal device: chafa draws the screen into the terminal, keys come in raw mode.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// Takes over the terminal on standard input and output: alternate screen, hidden cursor,
// raw keys. nullptr when they are not both a terminal. VARHIST_TERMINAL=symbols|sixel|kitty
// overrides the guessed drawing mode. Every stop gives the terminal back as it was.
std::unique_ptr<Device> OpenTerminalDevice();

}  // namespace graphics
