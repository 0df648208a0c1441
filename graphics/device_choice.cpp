// Opens the screen device that a program's settings choose.
#include "graphics/device_choice.h"

#include <cstdlib>
#include <unistd.h>

#include "graphics/device_module.h"
#include "graphics/devices/none/none.h"
#include "runtime/complaint.h"

namespace graphics {
namespace {

// Maps the kind in the settings to one opener, whose nullptr means that no device came of it.
// OpenDevice alone turns that nullptr into the device without a screen, so its callers need no
// null check. The environment and the standard streams are looked at anew on each call.
bool OnTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool DisplayNamed() {
  // Only presence counts: a DISPLAY set to an empty string is named too.
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

std::unique_ptr<Device> OpenWindow(const DeviceSettings& settings) {
  // Said here, so that a run without a display never loads the window's libraries.
  if (!DisplayNamed()) {
    runtime::Complain("the window cannot be opened: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return nullptr;
  }
  return OpenModuleDevice(settings.window_module, WindowModuleEntry, "window",
                          settings.window_module_hint, settings.window);
}

std::unique_ptr<Device> OpenTerminal(const DeviceSettings& settings) {
  return OpenModuleDevice(settings.terminal_module, TerminalModuleEntry, "terminal",
                          settings.terminal_module_hint, settings.terminal);
}

// Only a device that was there and failed says why.
std::unique_ptr<Device> OpenAuto(const DeviceSettings& settings) {
  // Tested before OpenWindow, which would otherwise complain on every run without a display.
  if (DisplayNamed()) {
    // A window that fails here has already complained, and the terminal is still tried.
    if (std::unique_ptr<Device> window = OpenWindow(settings)) return window;
  }
  if (OnTerminal()) return OpenTerminal(settings);
  return nullptr;
}

std::unique_ptr<Device> OpenKind(const DeviceSettings& settings) {
  switch (settings.kind) {
    case DeviceKind::None: return nullptr;
    // Does not give nullptr for an unusable folder: it stops the program.
    case DeviceKind::Image: return OpenImageDevice(settings.image);
    case DeviceKind::Window: return OpenWindow(settings);
    case DeviceKind::Terminal: return OpenTerminal(settings);
    case DeviceKind::Auto: return OpenAuto(settings);
  }
  // Reached only by a value outside the enumerators.
  return nullptr;
}

}  // namespace

std::unique_ptr<Device> OpenDevice(const DeviceSettings& settings) {
  std::unique_ptr<Device> device = OpenKind(settings);
  return device ? std::move(device) : OpenNoDevice();
}

}  // namespace graphics
