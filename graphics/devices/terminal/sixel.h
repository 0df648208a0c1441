// Sixel images: the escape sequence that draws a frame, enlarged by a whole factor.
#pragma once

#include <string>

#include "graphics/core/framebuffer.h"

namespace graphics {

// A sixel image is drawn in bands of this many pixel rows; a terminal paints whole bands.
inline constexpr int SixelBandHeight = 6;

// The frame enlarged `scale` times (scale >= 1) as one sixel sequence, from DCS to ST, with
// square pixels and the palette colours the frame holds in registers from 0, the one
// selected most often first. Every pixel of the image, the black background included, is
// last painted in its own colour (a band's commonest colours may be painted first under the
// others); the rows that round the last band up to a whole band are left as the terminal had
// them.
std::string EncodeSixel(const Framebuffer& frame, int scale);

}  // namespace graphics
