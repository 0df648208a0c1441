// The seams of varhist on Linux: the device its environment chooses, the system's clock.
#include "graphics/device_choice.h"
#include "varhist/device_settings.h"
#include "varhist/platform_seams.h"

namespace varhist {

graphics::DeviceOpener PlatformDevice(const VarhistState&) {
  return [devices = DeviceSettingsFromEnvironment()] { return graphics::OpenDevice(devices); };
}

runtime::Clock& PlatformClock() {
  static runtime::SystemClock clock;
  return clock;
}

}  // namespace varhist
