// The device of a run without a screen: it draws nowhere and never has a key.
#pragma once

#include <memory>

#include "graphics/core/device.h"

namespace graphics {

// Its screen is empty, so a graphics start with it fails. Reading a key from it waits for
// ever, as a keyboard that is not there would.
std::unique_ptr<Device> OpenNoDevice();

}  // namespace graphics
