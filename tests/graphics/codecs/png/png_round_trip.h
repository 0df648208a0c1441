// The PNG codec's files read back apart from it: the image data inflated by zlib, the file
// read by libpng, compared pixel for pixel with the frame it was made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/framebuffer.h"

namespace testing_support {

// Why the file is not the frame enlarged `scale` times; empty when it is.
std::string PngMismatch(const std::vector<uint8_t>& png, const graphics::Framebuffer& frame,
                        int scale);

}  // namespace testing_support
