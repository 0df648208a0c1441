// Opens the screen device that the environment entry VARHIST_DEVICE names.
#include "graphics/device_choice.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "graphics/devices/image.h"
#include "graphics/devices/terminal.h"
#include "graphics/devices/window_module.h"
#include "runtime/complaint.h"

namespace graphics {
namespace {

std::unique_ptr<Device> OpenNone() { return nullptr; }

std::unique_ptr<Device> OpenImage() {
  const char* folder = std::getenv("VARHIST_IMAGE_DIR");
  return OpenImageDevice(folder != nullptr && *folder != '\0' ? folder : ".");
}

// The window where a display is named, else the terminal where standard input and output
// are one, else none. Only a device that was there and failed says why.
std::unique_ptr<Device> OpenAuto() {
  if (DisplayNamed()) {
    if (std::unique_ptr<Device> window = LoadWindowDevice()) return window;
  }
  if (OnTerminal()) return OpenTerminalDevice();
  return nullptr;
}

struct Choice {
  std::string_view name;
  std::unique_ptr<Device> (*open)();
};

// The choice is made here, in one place, so that the programs never pick a device.
constexpr Choice Choices[] = {
    {"none", OpenNone},
    {"image", OpenImage},
    {"window", LoadWindowDevice},
    {"terminal", OpenTerminalDevice},
    {"auto", OpenAuto},
};
constexpr std::string_view DefaultChoice = "auto";

void ReportUnknown(std::string_view name) {
  std::string line = "VARHIST_DEVICE=" + runtime::Printable(name) +
                     " is not known; accepted values:";
  for (const Choice& choice : Choices) line += " " + std::string(choice.name);
  runtime::Complain(line);
}

}  // namespace

std::unique_ptr<Device> OpenChosenDevice() {
  const char* entry = std::getenv("VARHIST_DEVICE");
  std::string_view name = entry != nullptr && *entry != '\0' ? entry : DefaultChoice;
  for (const Choice& choice : Choices) {
    if (choice.name == name) return choice.open();
  }
  ReportUnknown(name);
  return OpenNone();
}

}  // namespace graphics
