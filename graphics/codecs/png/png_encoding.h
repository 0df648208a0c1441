// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "graphics/core/framebuffer.h"

namespace graphics {

// The whole PNG file of the frame.
std::vector<uint8_t> EncodePng(const Framebuffer& frame);

// The PNG file of the frame enlarged by a whole factor, each pixel a scale x scale square,
// made a row at a time, so that the enlarged frame is never held whole (at the terminal's
// largest sizes it would be hundreds of megabytes).
std::vector<uint8_t> EncodeEnlargedPng(const Framebuffer& frame, int scale);

// Writes the frame's PNG file into an open file; false when it failed (errno tells why,
// where the failure was the file's).
bool WritePng(const Framebuffer& frame, FILE* file);

}  // namespace graphics
