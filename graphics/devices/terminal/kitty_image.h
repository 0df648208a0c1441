// Kitty images: the graphics-protocol sequences that show a frame as a PNG and delete it.
#pragma once

#include <string>

#include "graphics/core/framebuffer.h"

namespace graphics {

// Transmits and shows the frame enlarged `scale` times (scale >= 1) at the cursor, one image
// pixel a screen pixel, under `image_id` (>= 1), without moving the cursor or asking for a
// reply. Empty when the PNG could not be made.
std::string KittyImage(const Framebuffer& frame, int scale, int image_id);

// Takes the image's placements away and frees its data in the terminal.
std::string KittyDelete(int image_id);

}  // namespace graphics
