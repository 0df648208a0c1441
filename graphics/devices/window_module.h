// Loads the window device from its own module, only when a window is asked for.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// The name of the module's entry: extern "C" Device* OpenWindowModule(), which gives the
// window device or nullptr as OpenWindowDevice does.
inline constexpr const char* WindowModuleEntry = "OpenWindowModule";

// The window device, from the module varhist-window.so beside the program. SDL and its
// audio and display libraries load with it, so a run on another device never pays their
// memory and start-up. nullptr when there is no display (neither DISPLAY nor WAYLAND_DISPLAY
// set), when the window cannot be opened, or when the module cannot be loaded (then with a
// line on standard error).
std::unique_ptr<Device> LoadWindowDevice();

}  // namespace graphics
