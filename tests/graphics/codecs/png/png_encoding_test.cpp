// The PNG encoding and its deflate on frames that stress them: each file read back by libpng
// and its image data inflated by zlib, compared pixel for pixel with the frame.
#include "graphics/codecs/png/png_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "graphics/core/framebuffer.h"
#include "tests/graphics/codecs/png/png_round_trip.h"
#include "tests/support/four_charts.h"

namespace {

using graphics::Framebuffer;

Framebuffer Drawn(int width, int height, const std::function<int(int, int)>& colour) {
  Framebuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, static_cast<uint8_t>(colour(x, y)));
  }
  return frame;
}

Framebuffer Noise(int width, int height) {
  std::mt19937 random(1234);
  return Drawn(width, height, [&random](int, int) { return static_cast<int>(random() % 16); });
}

// One row of bytes (two pixels each) of 19 values, counted 2, 3, 5, 8, ... as Fibonacci
// numbers; with the row's filter byte and the end of the block, once each, unlimited the
// literals' Huffman code would be 20 bits deep. Each next byte is the one furthest behind its
// share, which spreads them evenly, so that they stay one block, and never makes a run of 3.
Framebuffer FibonacciBytes() {
  std::vector<int64_t> share = {2, 3}, behind(19, 0);
  while (share.size() < behind.size())
    share.push_back(share[share.size() - 1] + share[share.size() - 2]);
  const int64_t total = std::accumulate(share.begin(), share.end(), int64_t{0});
  std::vector<uint8_t> bytes;
  for (int64_t i = 0; i < total; ++i) {
    for (size_t k = 0; k < share.size(); ++k) behind[k] += share[k];
    const auto next = std::max_element(behind.begin(), behind.end()) - behind.begin();
    behind[next] -= total;
    bytes.push_back(static_cast<uint8_t>(next * 12 + 3));
  }
  return Drawn(static_cast<int>(bytes.size()) * 2, 1,
               [&bytes](int x, int) { return x % 2 == 0 ? bytes[x / 2] >> 4 : bytes[x / 2] & 15; });
}

TEST(PngEncodingTest, EveryFrameDecodesToItsOwnPixels) {
  const struct Case {
    const char* name;
    Framebuffer frame;
    int scale;
  } cases[] = {
      {"1 x 1", Drawn(1, 1, [](int, int) { return 9; }), 1},
      {"1 x 1 enlarged", Drawn(1, 1, [](int, int) { return 9; }), 3},
      {"odd width, half a byte at each row's end",
       Drawn(3, 5, [](int x, int y) { return (x * 7 + y * 3) % 16; }), 1},
      {"odd width, enlarged oddly", Drawn(7, 4, [](int x, int y) { return (x + y) % 16; }), 3},
      {"one colour throughout", Drawn(640, 480, [](int, int) { return 4; }), 1},
      {"one colour throughout, enlarged", Drawn(640, 480, [](int, int) { return 4; }), 4},
      {"noise: literals only, more than one block", Noise(640, 480), 1},
      {"noise, enlarged", Noise(160, 120), 2},
      {"alternating rows",
       Drawn(640, 480, [](int x, int y) { return y % 2 == 0 ? 1
                                                 : x < 320  ? 14
                                                            : 0; }), 1},
      {"rows repeated whole, enlarged",
       Drawn(100, 40, [](int x, int y) { return x / 10 + y / 10; }), 5},
      {"runs longer than Adler-32's modulus", Drawn(70000, 2, [](int, int) { return 5; }), 2},
      {"rows of over 32 KiB", Drawn(33000, 3, [](int x, int y) { return (x / 1000 + y) % 16; }), 2},
      {"all 16 colours, every pair of them a byte",
       Drawn(32, 16, [](int x, int y) { return x % 2 == 0 ? x / 2 : y; }), 1},
      {"all 16 colours in stripes", Drawn(640, 480, [](int x, int) { return x / 40; }), 2},
      {"Fibonacci counts of bytes: the code-length limit", FibonacciBytes(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> png =
        c.scale == 1 ? graphics::EncodePng(c.frame) : graphics::EncodeEnlargedPng(c.frame, c.scale);
    EXPECT_EQ(testing_support::PngMismatch(png, c.frame, c.scale), "");
  }
}

// Rows that repeat the one above, once and in long runs, in frames 1 to 4 pixels wide (where
// a row and its filter byte can be shorter than deflate's shortest match) and as wide as
// the charts.
TEST(PngEncodingTest, RepeatedRowsDecodeAtEveryWidth) {
  const struct Pattern {
    const char* name;
    int (*colour)(int x, int y);
  } patterns[] = {
      {"black", [](int, int) { return 0; }},
      {"colour 7", [](int, int) { return 7; }},
      {"columns of colours", [](int x, int) { return x % 16; }},
      {"pairs of rows", [](int x, int y) { return (y / 2 * 5 + x) % 16; }},
  };
  const struct Size {
    int width;
    std::vector<int> heights;
  } sizes[] = {{1, {1, 2, 3, 4, 300}},
               {2, {1, 2, 3, 4, 300}},
               {3, {1, 2, 3, 4, 300}},
               {4, {1, 2, 3, 4, 300}},
               {640, {480}}};
  for (const Size& size : sizes) {
    for (int height : size.heights) {
      for (const Pattern& pattern : patterns) {
        const Framebuffer frame = Drawn(size.width, height, pattern.colour);
        for (int scale : {1, 2}) {
          SCOPED_TRACE(std::string(pattern.name) + ", " + std::to_string(size.width) + " x " +
                       std::to_string(height) + " at scale " + std::to_string(scale));
          const std::vector<uint8_t> png = scale == 1 ? graphics::EncodePng(frame)
                                                      : graphics::EncodeEnlargedPng(frame, scale);
          EXPECT_EQ(testing_support::PngMismatch(png, frame, scale), "");
        }
      }
    }
  }
}

// The four charts' files in bytes, none larger than the encoder has made them.
TEST(PngEncodingTest, ChartsCompressNoWorse) {
  const size_t largest[] = {2521, 2095, 2374, 1596};
  const std::vector<Framebuffer> charts = testing_support::FourCharts();
  ASSERT_EQ(charts.size(), std::size(largest));
  for (size_t i = 0; i < charts.size(); ++i) {
    EXPECT_LE(graphics::EncodePng(charts[i]).size(), largest[i]) << "chart " << i + 1;
  }
}

TEST(PngEncodingTest, PaletteOfFourBitsWithTheSixteenColours) {
  const std::vector<uint8_t> png = graphics::EncodePng(Drawn(5, 3, [](int x, int) { return x; }));
  ASSERT_GT(png.size(), 33u + 8 + 48);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[24], 4) << "bit depth";
  EXPECT_EQ(png[25], 3) << "colour type: palette";
  // The palette chunk follows the header: 16 colours of three bytes.
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
  EXPECT_EQ(png[36], 48) << "palette length";
}

}  // namespace
