// Sixel images decoded back: every pixel last painted in its own colour, the palette, the bands.
#include <gtest/gtest.h>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/devices/terminal/sixel.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "tests/graphics/devices/terminal/sixel_decoder.h"
#include "tests/support/four_charts.h"

namespace {

using graphics::EncodeSixel;
using graphics::Framebuffer;
using testing_support::DecodeSixel;
using testing_support::PaletteColourOf;
using testing_support::ReadBack;
using testing_support::SixelPicture;

// Random pixels: a band holds many colours, and runs are short.
Framebuffer Speckled(int width, int height, uint32_t seed) {
  Framebuffer frame(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, static_cast<uint8_t>(random() % 16));
  }
  return frame;
}

// All 16 colours in random rectangles over a full screen: long runs, colours come and go.
Framebuffer Rectangles() {
  Framebuffer frame(640, 480);
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    int x = static_cast<int>(random() % 640), y = static_cast<int>(random() % 480);
    frame.FillRect(x, y, x + static_cast<int>(random() % 200), y + static_cast<int>(random() % 90),
                   static_cast<uint8_t>(i % 16));
  }
  return frame;
}

// Bars of `colours`, 3 pixels wide in a white outline with 2 columns of `ground` between
// them, each top 5 rows below the one before: the ground lies above the bars and between them
// in the bands of their tops and below.
Framebuffer Bars(int width, int height, uint8_t ground, const std::vector<uint8_t>& colours) {
  Framebuffer frame(width, height);
  frame.FillRect(0, 0, width - 1, height - 1, ground);
  for (int x = 1, bar = 0; x < width; x += 7, ++bar) {
    int top = (bar * 5 + 1) % height;
    frame.FillRect(x, top, x + 4, height - 1, 15);
    frame.FillRect(x + 1, top + 1, x + 3, height - 1, colours[bar % colours.size()]);
  }
  return frame;
}

Framebuffer BarsOnBlack(int width, int height) { return Bars(width, height, 0, {2, 4, 9, 14}); }
// White bars too, and white between the bars' outlines.
Framebuffer BarsOnWhite(int width, int height) { return Bars(width, height, 15, {1, 15, 12, 6}); }
Framebuffer BarsOfOneColour(int width, int height) { return Bars(width, height, 0, {5}); }

// Rectangles each inside the one before, 1 to 3 pixels in from it: every colour but the
// outermost is enclosed by another, above and below it in the same band.
Framebuffer Nested(int width, int height) {
  Framebuffer frame(width, height);
  int inset = 0;
  for (int ring = 0; 2 * inset < std::min(width, height); ++ring) {
    frame.FillRect(inset, inset, width - 1 - inset, height - 1 - inset,
                   static_cast<uint8_t>((ring * 5 + 2) % 16));
    inset += 1 + ring % 3;
  }
  return frame;
}

// Three colours stacked in every column, two rows each, their rows shifted from column to
// column, so that a band's columns hold each of them above and below the others.
Framebuffer Stacked(int width, int height) {
  Framebuffer frame(width, height);
  const uint8_t stack[] = {4, 0, 14};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, stack[(y + x / 3) / 2 % 3]);
  }
  return frame;
}

// All 16 colours in diagonal stripes: many colours to a band, each in many stretches.
Framebuffer Stripes(int width, int height) {
  Framebuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, static_cast<uint8_t>((x / 2 + y) % 16));
  }
  return frame;
}

// Why the picture is not the frame enlarged `scale` times, the last paint of every pixel in
// the pixel's colour; empty when it is.
std::string Mismatch(const SixelPicture& picture, const Framebuffer& frame, int scale) {
  int width = frame.Width() * scale, height = frame.Height() * scale;
  std::ostringstream why;
  if (!picture.error.empty()) return "decoder: " + picture.error;
  if (picture.parameters != "9;1") why << "parameters " << picture.parameters << "; ";
  if (picture.raster != std::vector<int>{1, 1, width, height}) why << "raster attributes; ";
  if (picture.Width() != width || picture.Height() > height) {
    why << "painted " << picture.Width() << " x " << picture.Height() << "; ";
  }
  if (picture.bands != (height + 5) / 6) why << picture.bands << " bands; ";
  if (picture.idle_selections != 0) why << picture.idle_selections << " idle selections; ";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int expected = frame.At(x / scale, y / scale);
      int shown = PaletteColourOf(picture, picture.Register(x, y));
      if (shown != expected) {
        why << "pixel (" << x << ", " << y << ") register " << picture.Register(x, y) << " (colour "
            << shown << ") painted " << picture.Paints(x, y) << " times, colour " << expected;
        return why.str();
      }
    }
  }
  return why.str();
}

// The decoder against a sequence written by hand: register 0 sets all six rows of columns 0
// to 3; after "$" register 1 sets the top row of column 1 and the bottom row of column 2 over
// it and leaves the rest; after "-" it sets the top row of column 0 in the next band.
TEST(SixelDecoderTest, LaterBitsRepaintAndZeroBitsLeaveThePixel) {
  SixelPicture picture = DecodeSixel("\x1bP9;1q#0;2;0;0;0#1;2;0;0;67#0!4~$#1?@_-@\x1b\\");
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.bands, 2);
  struct Pixel {
    int x, y, reg, paints;
  };
  for (const Pixel& pixel : {Pixel{0, 0, 0, 1}, Pixel{1, 0, 1, 2}, Pixel{1, 1, 0, 1},
                             Pixel{2, 5, 1, 2}, Pixel{2, 4, 0, 1}, Pixel{3, 5, 0, 1},
                             Pixel{0, 6, 1, 1}, Pixel{1, 6, -1, 0}, Pixel{0, 7, -1, 0}}) {
    EXPECT_EQ(picture.Register(pixel.x, pixel.y), pixel.reg) << pixel.x << ", " << pixel.y;
    EXPECT_EQ(picture.Paints(pixel.x, pixel.y), pixel.paints) << pixel.x << ", " << pixel.y;
  }
}

// Worked out by hand, not recorded from the encoder: only the colours the frame holds, in
// percent (0xAA is 67), colour 1 in register 0 and colour 2 in register 1 (each selected
// once: in colour order); then colour 1 in a run of four top-row sixels ("!4@"), and colour
// 2 right after it, with no return to the band's start.
TEST(SixelTest, SmallFrameIsWrittenInRunsOfItsOwnColours) {
  Framebuffer frame(5, 1);
  frame.FillRect(0, 0, 3, 0, 1);
  frame.Plot(4, 0, 2);
  EXPECT_EQ(EncodeSixel(frame, 1), "\x1bP9;1q\"1;1;5;1#0;2;0;0;67#1;2;0;67;0#0!4@#1@\x1b\\");
}

// White between four other colours is selected five times: register 0, one digit to select.
TEST(SixelTest, TheColourSelectedMostTakesRegisterZero) {
  Framebuffer frame(9, 1);
  for (int x = 0; x < 9; ++x) frame.Plot(x, 0, static_cast<uint8_t>(x % 2 == 0 ? 15 : 6 + x / 2));
  SixelPicture picture = DecodeSixel(EncodeSixel(frame, 1));
  EXPECT_EQ(picture.Register(0, 0), 0);
  EXPECT_EQ(Mismatch(picture, frame, 1), "");
}

// Every palette colour once, so that each is defined: colour x at column x.
Framebuffer AllColours() {
  Framebuffer frame(graphics::ColourCount, 1);
  for (int x = 0; x < graphics::ColourCount; ++x) frame.Plot(x, 0, static_cast<uint8_t>(x));
  return frame;
}

// A percentage is read back as p * 255 / 100, rounded: each channel comes back within five
// percent, and no neighbour of the chosen percentage comes back nearer the palette's channel.
TEST(SixelTest, PaletteInPercentIsTheNearestStep) {
  SixelPicture picture = DecodeSixel(EncodeSixel(AllColours(), 1));
  ASSERT_EQ(picture.colours.size(), 16u);
  for (int colour = 0; colour < graphics::ColourCount; ++colour) {
    for (int channel = 0; channel < 3; ++channel) {
      SCOPED_TRACE("colour " + std::to_string(colour) + " channel " + std::to_string(channel));
      int wanted = graphics::DefaultPalette[colour] >> (16 - 8 * channel) & 0xFF;
      int percent = picture.colours[picture.Register(colour, 0)][channel];
      EXPECT_LE(std::abs(ReadBack(percent) - wanted), 255 * 5 / 100) << percent << " %";
      for (int neighbour : {percent - 1, percent + 1}) {
        if (neighbour < 0 || neighbour > 100) continue;
        EXPECT_LE(std::abs(ReadBack(percent) - wanted), std::abs(ReadBack(neighbour) - wanted))
            << percent << " %";
      }
    }
  }
}

TEST(SixelTest, EveryHeightAndNarrowWidthRoundTrips) {
  for (int scale : {1, 2}) {
    for (int width : {1, 2, 7, 33}) {
      for (int height = 1; height <= 13; ++height) {
        Framebuffer frame = Speckled(width, height, static_cast<uint32_t>(width * 100 + height));
        EXPECT_EQ(Mismatch(DecodeSixel(EncodeSixel(frame, scale)), frame, scale), "")
            << width << " x " << height << " at scale " << scale;
      }
    }
  }
}

// Frames where a colour painted under others would show if it were painted over the wrong
// pixels, after them, or below the image: in widths down to 1 and heights that are not whole
// bands, enlarged up to 3 times.
TEST(SixelTest, ColoursPaintedUnderOthersNeverShowThrough) {
  struct Scene {
    const char* name;
    Framebuffer (*draw)(int width, int height);
  };
  const Scene scenes[] = {
      {"bars on black", BarsOnBlack},
      {"bars on white", BarsOnWhite},
      {"bars of one colour", BarsOfOneColour},
      {"nested", Nested},
      {"stacked", Stacked},
      {"stripes", Stripes},
  };
  const int sizes[][2] = {{1, 7}, {2, 13}, {5, 11}, {37, 23}, {64, 48}, {101, 29}};
  for (const Scene& scene : scenes) {
    for (const auto& size : sizes) {
      Framebuffer frame = scene.draw(size[0], size[1]);
      for (int scale : {1, 2, 3}) {
        EXPECT_EQ(Mismatch(DecodeSixel(EncodeSixel(frame, scale)), frame, scale), "")
            << scene.name << " " << size[0] << " x " << size[1] << " at scale " << scale;
      }
    }
  }
}

// A band of black with bars on it: black is painted across in one run, the bars over it, so
// that the black between them takes no stretches of its own.
TEST(SixelTest, TheBandsMostCommonColourIsPaintedUnderTheOthers) {
  Framebuffer frame(64, 6);
  for (int x = 2; x + 2 < 64; x += 6) {
    frame.FillRect(x, 2, x + 2, 5, static_cast<uint8_t>(x % 5 + 1));
  }
  SixelPicture picture = DecodeSixel(EncodeSixel(frame, 1));
  ASSERT_EQ(Mismatch(picture, frame, 1), "");
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(picture.Paints(x, y), frame.At(x, y) == 0 ? 1 : 2) << x << ", " << y;
    }
  }
}

TEST(SixelTest, FullScreenFramesRoundTrip) {
  std::vector<Framebuffer> frames = testing_support::FourCharts();
  frames.push_back(Rectangles());
  frames.push_back(Speckled(640, 480, 3));
  for (int scale : {1, 2}) {
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(Mismatch(DecodeSixel(EncodeSixel(frames[i], scale)), frames[i], scale), "")
          << "frame " << i << " at scale " << scale;
    }
  }
}

}  // namespace
