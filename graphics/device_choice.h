// Opens the screen device that a program's settings choose.
#pragma once

#include <memory>
#include <string>

#include "graphics/core/device.h"
#include "graphics/devices/image/image.h"
#include "graphics/devices/terminal/terminal.h"
#include "graphics/devices/window/window.h"

namespace graphics {

enum class DeviceKind { None, Image, Window, Terminal, Auto };

// What a program wants of its devices. The window and terminal devices are modules, found
// at the paths given; a module that does not load is said with its hint at a remedy (such
// as the package that installs it), where one is given.
struct DeviceSettings {
  DeviceKind kind = DeviceKind::Auto;
  ImageSettings image;
  WindowSettings window;
  TerminalSettings terminal;
  std::string window_module;
  std::string terminal_module;
  std::string window_module_hint;
  std::string terminal_module_hint;
};

// The chosen device. Auto takes the window where a display is named, else the terminal
// where standard input and output are one, else none. A device that cannot be opened has
// said why on standard error, and none takes its place. In a web page every kind but none
// is the page's canvas.
std::unique_ptr<Device> OpenDevice(const DeviceSettings& settings);

}  // namespace graphics
