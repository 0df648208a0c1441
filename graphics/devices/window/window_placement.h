// Where the window opens on the screen, and where the frame goes in the window.
#pragma once

#include <optional>

#include <SDL.h>

#include "graphics/core/device.h"

namespace graphics {

// The window at the frame's size where that fits the screen's usable area (or that area is
// unknown), placed by the window manager; otherwise the largest 4:3 size that fits, centred
// in the area, so that no part of the window lies off the screen.
SDL_Rect WindowPlace(ScreenSize frame, std::optional<SDL_Rect> usable);

// The frame scaled to the window's pixels with its shape kept, centred: black bars fill the
// rest, above and below or left and right.
SDL_Rect FramePlace(ScreenSize frame, ScreenSize window);

}  // namespace graphics
