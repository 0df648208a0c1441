// Loads the window device from its own module, only when a window is asked for.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// The name of the module's entry: extern "C" Device* OpenWindowModule(), which gives the
// window device or nullptr as OpenWindowDevice does.
inline constexpr const char* WindowModuleEntry = "OpenWindowModule";

// True when the environment names a display: DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayNamed();

// The window device, from the module varhist-window.so in the program's module folder
// (found from the program's own file, never from the environment). SDL and its
// audio and display libraries load with it, so a run on another device never pays their
// memory and start-up. nullptr, after a line on standard error that says why, when no
// display is named, the display or the window cannot be opened, or the module cannot be
// loaded.
std::unique_ptr<Device> LoadWindowDevice();

}  // namespace graphics
