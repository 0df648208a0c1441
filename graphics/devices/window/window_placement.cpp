// Where the window opens on the screen, and where the frame goes in the window.
#include "graphics/devices/window/window_placement.h"

#include <algorithm>

namespace graphics {

SDL_Rect WindowPlace(ScreenSize frame, std::optional<SDL_Rect> usable) {
  if (!usable || (usable->w >= frame.width && usable->h >= frame.height)) {
    return {SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, frame.width, frame.height};
  }
  // The largest whole step of 4 by 3 pixels that fits both ways: a 600 x 400 area gives min(150,
  // 133) = 133, so a window of 532 x 399. The lower bound of 1 keeps the size above zero.
  int step = std::max(std::min(usable->w / 4, usable->h / 3), 1);
  SDL_Rect place{0, 0, 4 * step, 3 * step};
  place.x = usable->x + (usable->w - place.w) / 2;
  place.y = usable->y + (usable->h - place.h) / 2;
  return place;
}

SDL_Rect FramePlace(ScreenSize frame, ScreenSize window) {
  SDL_Rect place{0, 0, window.width, window.height};
  // Compares the two shapes by cross-multiplying, so no rounding enters the choice. A 1000 x 480
  // window with a 640 x 480 frame gives 480000 > 307200: the height stays 480, the width becomes
  // 640 and x becomes 180.
  if (static_cast<long>(window.width) * frame.height >
      static_cast<long>(window.height) * frame.width) {
    place.w = static_cast<int>(static_cast<long>(window.height) * frame.width / frame.height);
  } else {
    place.h = static_cast<int>(static_cast<long>(window.width) * frame.height / frame.width);
  }
  place.x = (window.width - place.w) / 2;
  place.y = (window.height - place.h) / 2;
  return place;
}

}  // namespace graphics
