// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/core/framebuffer.h"

namespace graphics {

// The whole PNG file of the frame; empty when libpng could not make it.
std::vector<uint8_t> EncodePng(const Framebuffer& frame);

}  // namespace graphics
