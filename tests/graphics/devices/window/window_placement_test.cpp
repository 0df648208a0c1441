// Where the window opens on the screen, and where the frame goes in the window.
#include "graphics/devices/window/window_placement.h"

#include <array>
#include <gtest/gtest.h>

namespace graphics {
namespace {

// SDL_Rect is a plain C struct without operator==. As an array, a place is compared in one
// EXPECT_EQ, which prints all four numbers on a mismatch.
std::array<int, 4> Fields(const SDL_Rect& place) { return {place.x, place.y, place.w, place.h}; }

constexpr int Undefined = SDL_WINDOWPOS_UNDEFINED;

TEST(WindowPlacementTest, TheWindowFitsTheUsableAreaAt4To3) {
  struct Case {
    const char* name;
    std::optional<SDL_Rect> usable;
    // A window that must shrink is expected in whole steps of 4 x 3, at least one, with the spare
    // room halved. In 401 x 299, min(401 / 4, 299 / 3) = 99 steps give 396 x 297 at (5 / 2, 2 / 2)
    // = (2, 1).
    std::array<int, 4> expected;  // x, y, width, height
  } cases[] = {
      {"room enough: 640 x 480 where the manager puts it", SDL_Rect{0, 0, 1920, 1080},
       {Undefined, Undefined, 640, 480}},
      {"exactly room enough", SDL_Rect{0, 0, 640, 480}, {Undefined, Undefined, 640, 480}},
      {"area unknown", std::nullopt, {Undefined, Undefined, 640, 480}},
      {"400 x 300: the largest 4:3, centred", SDL_Rect{0, 0, 400, 300}, {0, 0, 400, 300}},
      {"a panel on top: centred below it", SDL_Rect{0, 30, 640, 450}, {20, 30, 600, 450}},
      {"too narrow", SDL_Rect{100, 0, 500, 1000}, {100, 312, 500, 375}},
      {"not a step of 4:3: centred", SDL_Rect{0, 0, 401, 299}, {2, 1, 396, 297}},
      {"a sliver: still one step", SDL_Rect{0, 0, 2, 1}, {-1, -1, 4, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(WindowPlace({640, 480}, c.usable)), c.expected) << c.name;
  }
}

TEST(WindowPlacementTest, TheFrameKeepsItsShapeCentredBetweenBlackBars) {
  struct Case {
    const char* name;
    ScreenSize window;
    // The tighter side sets the scale and fractions are dropped: in 400 x 200 the width is 200 *
    // 640 / 480 = 266 and the left bar (400 - 266) / 2 = 67.
    std::array<int, 4> expected;  // x, y, width, height
  } cases[] = {
      {"its own size", {640, 480}, {0, 0, 640, 480}},
      {"twice its size", {1280, 960}, {0, 0, 1280, 960}},
      {"wider: bars left and right", {1280, 600}, {240, 0, 800, 600}},
      {"taller: bars above and below", {640, 800}, {0, 160, 640, 480}},
      {"smaller, wider", {400, 200}, {67, 0, 266, 200}},
      {"one pixel", {1, 1}, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(FramePlace({640, 480}, c.window)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace graphics
