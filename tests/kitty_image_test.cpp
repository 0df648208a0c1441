// Kitty images read back: chunks and their keys, the base64 payload, every PNG pixel.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/devices/kitty_image.h"
#include "graphics/devices/png_encoding.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "tests/four_charts.h"
#include "tests/png_reader.h"

namespace {

using graphics::Framebuffer;
using graphics::KittyCells;
using Keys = std::map<std::string, std::string>;

// One escape sequence taken apart by Chunks: its key=value pairs and its base64 text, still
// undecoded. A key given twice keeps the later value, since the pairs go into a map.
struct Chunk {
  Keys keys;
  std::string payload;
};

// The escape sequences one after another; empty when anything lies outside them.
std::vector<Chunk> Chunks(std::string_view text) {
  constexpr std::string_view Start = "\x1b_G", End = "\x1b\\";
  std::vector<Chunk> chunks;
  while (!text.empty()) {
    size_t end = text.find(End), semicolon = text.find(';');
    // A text without any semicolon is refused here too: find then gives npos, which is greater
    // than every real end. A semicolon past the end belongs to a later sequence, so this one has
    // no payload separator.
    if (!text.starts_with(Start) || end == text.npos || semicolon > end) return {};
    Chunk chunk;
    std::string_view keys = text.substr(Start.size(), semicolon - Start.size());
    while (!keys.empty()) {
      size_t comma = std::min(keys.find(','), keys.size()), equals = keys.find('=');
      // An item without '=' gives npos, or the '=' of a later item; both lie beyond the comma. For
      // "a=T,f=100" equals is 1 and comma is 3, so the key is "a" and the value is the one
      // character between them.
      if (equals > comma) return {};
      chunk.keys[std::string(keys.substr(0, equals))] = keys.substr(equals + 1, comma - equals - 1);
      // The last item has no comma after it, so comma is the size of the rest and comma + 1 would
      // pass its end; the minimum leaves the view empty and ends the loop.
      keys.remove_prefix(std::min(comma + 1, keys.size()));
    }
    chunk.payload = text.substr(semicolon + 1, end - semicolon - 1);
    chunks.push_back(chunk);
    text.remove_prefix(end + End.size());
  }
  return chunks;
}

// Strict base64: whole groups of four, '=' only at the very end; empty when not that.
std::vector<uint8_t> FromBase64(const std::string& text) {
  constexpr std::string_view Digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  if (text.size() % 4 != 0) return {};
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int padding = 0;
    for (size_t d = 0; d < 4; ++d) {
      size_t value = Digits.find(text[i + d]);
      // '=' counts as padding only in the third or fourth place of the last group. Anywhere else
      // it is not among Digits either, so the next check refuses it.
      bool pad = text[i + d] == '=' && i + 4 == text.size() && d >= 2;
      if (value == Digits.npos && !pad) return {};
      // After the first '=' only another '=' may follow, which refuses a group such as "AB=C".
      if (padding > 0 && !pad) return {};
      padding += pad;
      group = group << 6 | (pad ? 0 : static_cast<uint32_t>(value));
    }
    // Each '=' takes one byte off the group. "TWE=" has one, so the 24 bits give only their upper
    // two bytes, 0x4D and 0x61.
    for (int b = 0; b < 3 - padding; ++b)
      bytes.push_back(static_cast<uint8_t>(group >> (16 - 8 * b)));
  }
  return bytes;
}

// Every pixel becomes a block of scale by scale: the integer division sends columns 0 to 2 back to
// column 0 at scale 3. This is the tests' own enlargement, against which the one made by
// KittyImage is compared.
Framebuffer Enlarged(const Framebuffer& frame, int scale) {
  Framebuffer enlarged(frame.Width() * scale, frame.Height() * scale);
  for (int y = 0; y < enlarged.Height(); ++y) {
    for (int x = 0; x < enlarged.Width(); ++x) enlarged.Plot(x, y, frame.At(x / scale, y / scale));
  }
  return enlarged;
}

// SmallFrames picks its frames by the PNG size at this scale, so the test must draw them at the
// same scale; at another one the three remainders would no longer be assured.
constexpr int SmallScale = 3;

// Small striped frames, one for each length of their enlarged PNG modulo 3, so that the
// base64 text ends once in each of its three ways.
std::vector<Framebuffer> SmallFrames() {
  std::map<size_t, Framebuffer> by_remainder;
  // Tries widths from the narrowest until all three remainders are found. If 64 widths are not
  // enough, fewer frames come back, and the caller has to check the count.
  for (int width = 1; width <= 64 && by_remainder.size() < 3; ++width) {
    Framebuffer frame(width, 3);
    // One column for each x. As 3 and 16 share no factor, neighbouring columns differ and any 16
    // in a row use all 16 colours: 0, 3, 6, 9, 12, 15, 2 and so on.
    for (int x = 0; x < width; ++x) frame.FillRect(x, 0, x, 2, static_cast<uint8_t>(x * 3 % 16));
    // emplace leaves an entry that is already there, so the narrowest frame for each remainder
    // stays.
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
  std::vector<Chunk> chunks = Chunks(sequence);
  if (chunks.empty()) return "no escape sequences";
  std::string payload;
  for (size_t i = 0; i < chunks.size(); ++i) {
    // Only the first chunk carries the image's keys; later ones have nothing but "m", which is 1
    // while more chunks follow and 0 on the last. A lone chunk therefore has all the keys and m=0.
    // Whole maps are compared, so an extra key fails as much as a missing one.
    Keys expected = i == 0 ? first_keys : Keys{};
    expected["m"] = i + 1 < chunks.size() ? "1" : "0";
    if (chunks[i].keys != expected) return "keys of chunk " + std::to_string(i);
    // Whole groups of four in every chunk mean that no group is split between two sequences.
    if (chunks[i].payload.size() > 4096 || chunks[i].payload.size() % 4 != 0) {
      return "chunk " + std::to_string(i) + " of " + std::to_string(chunks[i].payload.size());
    }
    payload += chunks[i].payload;
  }
  Framebuffer enlarged = Enlarged(frame, scale);
  // Decoded only after joining, so padding at the end of any chunk but the last makes FromBase64
  // return nothing, and the comparison with the PNG fails.
  std::vector<uint8_t> png = FromBase64(payload);
  if (png != graphics::EncodePng(enlarged)) return "payload is not the enlarged frame's PNG";
  // The comparison above takes EncodePng at its word, so a wrong encoder would pass it. Reading
  // the picture back and comparing colours checks the encoder's output as well.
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
  // "i" is the image number passed to KittyImage. No cells are given, so "c" and "r" must be
  // absent.
  const Keys keys = {{"a", "T"}, {"f", "100"}, {"q", "2"}, {"C", "1"}, {"i", "7"}};
  std::vector<Framebuffer> charts = testing_support::FourCharts();
  for (int scale : {1, 2}) {
    for (size_t i = 0; i < charts.size(); ++i) {
      EXPECT_EQ(Mismatch(graphics::KittyImage(charts[i], scale, 7), charts[i], scale, keys), "")
          << "chart " << i << " at scale " << scale;
    }
  }
  std::vector<Framebuffer> small = SmallFrames();
  // With a remainder missing, one way of ending the base64 text would go untested without any
  // failure.
  ASSERT_EQ(small.size(), 3u);
  for (const Framebuffer& frame : small) {
    EXPECT_EQ(Mismatch(graphics::KittyImage(frame, SmallScale, 7), frame, SmallScale, keys), "")
        << "frame " << frame.Width() << " wide";
  }
}

TEST(KittyImageTest, CellsGivenAreKeysOfTheFirstChunk) {
  Framebuffer chart = testing_support::FourCharts()[0];
  Keys keys = {{"a", "T"}, {"f", "100"}, {"q", "2"}, {"C", "1"}, {"i", "42"}};
  keys["c"] = "60";
  keys["r"] = "21";
  EXPECT_EQ(Mismatch(graphics::KittyImage(chart, 1, 42, KittyCells{60, 21}), chart, 1, keys), "");
}

TEST(KittyImageTest, DeleteFreesTheImageQuietly) {
  EXPECT_EQ(graphics::KittyDelete(42), "\x1b_Ga=d,d=I,i=42,q=2\x1b\\");
}

TEST(PngEncodingTest, PaletteOfFourBitsWithTheSixteenColours) {
  std::vector<uint8_t> png = graphics::EncodePng(SmallFrames().back());
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The chunk's
  // type is at 12, after its length; width and height fill 16 to 23, which puts the bit depth at
  // 24 and the colour type at 25.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[24], 4) << "bit depth";
  EXPECT_EQ(png[25], 3) << "colour type: palette";
}

}  // namespace
