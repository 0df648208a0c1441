// Opens the screen device that the environment entry VARHIST_DEVICE names.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// The device for the graphics start, or nullptr when there is none (`none`), so that the
// start fails. An unknown name is reported on standard error and counts as `none`.
std::unique_ptr<Device> OpenChosenDevice();

}  // namespace graphics
