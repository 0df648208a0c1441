// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "graphics/core/framebuffer.h"

namespace graphics {

// The whole PNG file of the frame; empty when zlib could not compress it.
std::vector<uint8_t> EncodePng(const Framebuffer& frame);

// Writes the frame's PNG file into an open file; false when it failed (errno tells why,
// where the failure was the file's).
bool WritePng(const Framebuffer& frame, FILE* file);

}  // namespace graphics
