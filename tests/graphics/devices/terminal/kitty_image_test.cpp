// Kitty images read back: chunks and their keys, the base64 payload, every PNG pixel.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/devices/terminal/kitty_image.h"
#include "graphics/codecs/png/png_encoding.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "tests/graphics/devices/terminal/kitty_reader.h"
#include "tests/support/four_charts.h"
#include "tests/support/png_reader.h"

namespace {

using graphics::Framebuffer;
using testing_support::FromBase64;
using testing_support::KittyChunk;
using Keys = testing_support::KittyKeys;

Framebuffer Enlarged(const Framebuffer& frame, int scale) {
  Framebuffer enlarged(frame.Width() * scale, frame.Height() * scale);
  for (int y = 0; y < enlarged.Height(); ++y) {
    for (int x = 0; x < enlarged.Width(); ++x) enlarged.Plot(x, y, frame.At(x / scale, y / scale));
  }
  return enlarged;
}

constexpr int SmallScale = 3;

// Small striped frames, one for each length of their enlarged PNG modulo 3, so that the
// base64 text ends once in each of its three ways.
std::vector<Framebuffer> SmallFrames() {
  std::map<size_t, Framebuffer> by_remainder;
  for (int width = 1; width <= 64 && by_remainder.size() < 3; ++width) {
    Framebuffer frame(width, 3);
    for (int x = 0; x < width; ++x) frame.FillRect(x, 0, x, 2, static_cast<uint8_t>(x * 3 % 16));
    by_remainder.emplace(graphics::EncodePng(Enlarged(frame, SmallScale)).size() % 3, frame);
  }
  std::vector<Framebuffer> frames;
  for (auto& [remainder, frame] : by_remainder) frames.push_back(frame);
  return frames;
}

// Why the sequence does not show the frame enlarged `scale` times with these keys; empty
// when it does.
std::string Mismatch(const std::string& sequence, const Framebuffer& frame, int scale,
                     Keys first_keys) {
  std::vector<KittyChunk> chunks = testing_support::KittyChunks(sequence);
  if (chunks.empty()) return "no escape sequences";
  std::string payload;
  for (size_t i = 0; i < chunks.size(); ++i) {
    Keys expected = i == 0 ? first_keys : Keys{};
    // A character: GCC 12 at -O3 gives a false -Wrestrict for a one-letter literal here.
    expected["m"] = i + 1 < chunks.size() ? '1' : '0';
    if (chunks[i].keys != expected) return "keys of chunk " + std::to_string(i);
    if (chunks[i].payload.size() > 4096 || chunks[i].payload.size() % 4 != 0) {
      return "chunk " + std::to_string(i) + " of " + std::to_string(chunks[i].payload.size());
    }
    payload += chunks[i].payload;
  }
  Framebuffer enlarged = Enlarged(frame, scale);
  // Pixel for pixel, not byte for byte: an enlarged image's PNG is made a row at a time.
  std::vector<uint8_t> png = FromBase64(payload);
  testing_support::PngPicture picture = testing_support::ReadPng(png);
  if (!picture.valid || picture.width != enlarged.Width() || picture.height != enlarged.Height()) {
    return "picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != graphics::DefaultPalette[enlarged.At(x, y)]) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "";
}

TEST(KittyImageTest, FramesComeBackPixelForPixelInChunksWithTheirKeys) {
  const Keys keys = {{"a", "T"}, {"f", "100"}, {"q", "2"}, {"C", "1"}, {"i", "7"}};
  std::vector<Framebuffer> charts = testing_support::FourCharts();
  for (int scale : {1, 2}) {
    for (size_t i = 0; i < charts.size(); ++i) {
      EXPECT_EQ(Mismatch(graphics::KittyImage(charts[i], scale, 7), charts[i], scale, keys), "")
          << "chart " << i << " at scale " << scale;
    }
  }
  std::vector<Framebuffer> small = SmallFrames();
  ASSERT_EQ(small.size(), 3u);
  for (const Framebuffer& frame : small) {
    EXPECT_EQ(Mismatch(graphics::KittyImage(frame, SmallScale, 7), frame, SmallScale, keys), "")
        << "frame " << frame.Width() << " wide";
  }
}

TEST(KittyImageTest, DeleteFreesTheImageQuietly) {
  std::vector<KittyChunk> chunks = testing_support::KittyChunks(graphics::KittyDelete(42));
  ASSERT_EQ(chunks.size(), 1u);
  // Delete (a=d) by id, the image's data too (capital I), with no reply (q=2).
  EXPECT_EQ(chunks[0].keys, (Keys{{"a", "d"}, {"d", "I"}, {"i", "42"}, {"q", "2"}}));
  EXPECT_EQ(chunks[0].payload, "");
}

}  // namespace
