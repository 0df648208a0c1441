// Headless device: every shown frame becomes a PNG file and is answered by one key.
#pragma once

#include <memory>
#include <string>

#include "graphics/device.h"

namespace graphics {

// Writes chart-1.png, chart-2.png, ... into `folder`. A folder that does not exist or
// cannot be written stops the program with exit code 1 and a line on standard error.
std::unique_ptr<Device> OpenImageDevice(const std::string& folder);

}  // namespace graphics
