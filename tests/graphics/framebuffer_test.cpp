// Lines on the framebuffer: every pixel between the ends and no other, clipped to the screen,
// never wrapping into a neighbouring row.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/core/framebuffer.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the frame in colour 15.
Pixels Drawn(const graphics::Framebuffer& frame) {
  Pixels drawn;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      // Only colour 15 is collected, so a stray pixel in another colour would go unnoticed, and
      // the set cannot tell a pixel drawn twice from one drawn once.
      if (frame.At(x, y) == 15) drawn.insert({x, y});
    }
  }
  return drawn;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Pixels expected;
};

TEST(FramebufferTest, LinesCoverTheirPixelsClippedToTheScreen) {
  // The steep line spans two rows but one column, so it has one pixel per row; at y = 1 the exact
  // x is 6.5 and 6 is expected.
  const LineCase cases[] = {
      {"upright", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {"upright, ends swapped", 3, 4, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {"one pixel", 2, 2, 2, 2, {{2, 2}}},
      {"upright, past the top and bottom", 0, -3, 0, 9,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"upright, left of the screen", -1, 0, -1, 5, {}},
      {"upright, right of the screen", 8, 0, 8, 5, {}},
      {"level", 1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"level, past both sides", -2, 5, 9, 5,
       {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
      {"level, above the screen", 0, -1, 7, -1, {}},
      {"level, below the screen", 0, 6, 7, 6, {}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"steep", 7, 0, 6, 2, {{7, 0}, {6, 1}, {6, 2}}},
  };
  for (const LineCase& c : cases) {
    // A new frame for each case keeps earlier lines out of the result. On 8 x 6 the valid x are 0
    // to 7 and y 0 to 5, so x = 8 and y = 6 are the first values outside.
    graphics::Framebuffer frame(8, 6);
    frame.Line(c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(Drawn(frame), c.expected) << c.name;
  }
}

}  // namespace
