// The 16 colours of the standard PC palette, as 0xRRGGBB, by colour number.
#pragma once

#include <cstdint>

namespace graphics {

constexpr int ColourCount = 16;

constexpr uint32_t DefaultPalette[ColourCount] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,  // black, blue, green, cyan
    0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // red, magenta, brown, light grey
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,  // dark grey, light blue, light green, light cyan
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // light red, light magenta, yellow, white
};

}  // namespace graphics
