// Opens the screen device of a web page: its canvas, the one screen there.
#include "graphics/device_choice.h"

#include "graphics/devices/canvas/canvas.h"
#include "graphics/devices/none/none.h"

namespace graphics {

// The page has no files, display or terminal of its own for the other devices.
std::unique_ptr<Device> OpenDevice(const DeviceSettings& settings) {
  return settings.kind == DeviceKind::None ? OpenNoDevice() : OpenCanvasDevice();
}

}  // namespace graphics
