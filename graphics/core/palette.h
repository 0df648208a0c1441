// The 16 colours of the standard PC palette, by colour number.
#pragma once

#include <cstdint>

namespace graphics {

constexpr int ColourCount = 16;

// As 0xRRGGBB.
constexpr uint32_t DefaultPalette[ColourCount] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,  // black, blue, green, cyan
    0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // red, magenta, brown, light grey
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,  // dark grey, light blue, light green, light cyan
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // light red, light magenta, yellow, white
};

struct Rgb {
  uint8_t red, green, blue;
};

// The colour a pixel of this number shows; numbers wrap at 16, like the drawing colours.
constexpr Rgb RgbOf(uint8_t number) {
  uint32_t value = DefaultPalette[number % ColourCount];
  return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

}  // namespace graphics
