// The framebuffer: lines cover every pixel between the ends and no other, clipped to the
// screen, never wrapping into a neighbouring row; resampling takes each pixel nearest; the
// colours as RGBA bytes.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics/core/framebuffer.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the frame in colour 15.
Pixels Drawn(const graphics::Framebuffer& frame) {
  Pixels drawn;
  // Scans the whole frame, so a stray pixel anywhere ends up in the set. Pixels of other colours
  // are passed over: a test that draws in another colour would see nothing here.
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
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
  // With an 8 by 6 screen, x runs from 0 to 7 and y from 0 to 5, so the upright line from y = -3
  // to 9 keeps just the six rows 0 to 5. The steep line from (7, 0) to (6, 2) passes x = 6.5 in
  // row 1, a tie that is expected to fall on 6.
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
    // A fresh frame for each case, so that no pixels of the line before are counted.
    graphics::Framebuffer frame(8, 6);
    frame.Line(c.x1, c.y1, c.x2, c.y2, 15);
    // Comparing whole sets catches missing and extra pixels alike: a line at x = 8 that wrapped
    // into the next row would show up as pixels at x = 0.
    EXPECT_EQ(Drawn(frame), c.expected) << c.name;
  }
}

// A frame of `width` x `height` whose pixel (x, y) has colour `colours[y * width + x]`.
graphics::Framebuffer FrameOf(int width, int height, const std::vector<uint8_t>& colours) {
  // `colours` must hold at least width * height values, row by row from the top, since the loop
  // indexes it unchecked.
  graphics::Framebuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, colours[y * width + x]);
  }
  return frame;
}

std::vector<uint8_t> ColoursOf(const graphics::Framebuffer& frame) {
  // Two pointers in the braces pick the vector's range constructor, which copies width * height
  // bytes; the frame's pixels must therefore lie row after row without gaps.
  return {frame.Pixels(), frame.Pixels() + frame.Width() * frame.Height()};
}

struct ResampleCase {
  const char* name;
  int width, height;
  std::vector<uint8_t> expected;
};

TEST(FramebufferTest, ResamplingTakesThePixelNearestEachCentre) {
  // 1 2 3 4
  // 5 6 7 8
  const graphics::Framebuffer frame = FrameOf(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  // The centre of target pixel x lies at (x + 0.5) * old width / new width in the source, and the
  // pixel containing that point is taken. From four across to three the centres are 0.67, 2 and
  // 3.33, so columns 0, 2 and 3 give 1, 3, 4. A centre on a border belongs to the pixel right of
  // or below it: a single pixel has its centre at (2, 1), which is colour 7.
  const ResampleCase cases[] = {
      {"the same size", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"halved across: the right one of each pair", 2, 2, {2, 4, 6, 8}},
      {"to three across", 3, 2, {1, 3, 4, 5, 7, 8}},
      {"to one pixel: the one right of and below the centre", 1, 1, {7}},
      {"twice across", 8, 1, {5, 5, 6, 6, 7, 7, 8, 8}},
      {"twice: each pixel a square of four", 8, 4,
       {1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,
        5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8}},
      {"three times down", 4, 6, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4,
                                  5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7, 8}},
  };
  for (const ResampleCase& c : cases) {
    graphics::Framebuffer resampled = frame.Resampled(c.width, c.height);
    // The size is asserted first, since 8 by 1 and 4 by 2 hold equally many pixels and the flat
    // list of colours cannot tell them apart.
    ASSERT_EQ(resampled.Width(), c.width) << c.name;
    ASSERT_EQ(resampled.Height(), c.height) << c.name;
    EXPECT_EQ(ColoursOf(resampled), c.expected) << c.name;
  }
  EXPECT_EQ(ColoursOf(frame.Enlarged(2)), ColoursOf(frame.Resampled(8, 4)));
}

TEST(FramebufferTest, RgbaBytesAreThePaletteColoursOpaqueRowByRow) {
  const graphics::Framebuffer frame = FrameOf(2, 2, {1, 14, 0, 15});
  std::vector<uint8_t> rgba(100, 7);  // a larger buffer from before is cut to fit
  frame.ToRgba(rgba);
  // Four pixels of four bytes each make 16, and comparing vectors checks that length too. Colour 1
  // (00 00 AA) and colour 14 (FF FF 55) have unlike red and blue, so swapped channels would fail;
  // the fourth byte is FF even for black.
  EXPECT_EQ(rgba, (std::vector<uint8_t>{0x00, 0x00, 0xAA, 0xFF, 0xFF, 0xFF, 0x55, 0xFF,
                                        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
