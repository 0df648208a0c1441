// libFuzzer target: any frame the input draws, of any width from 1, in any set of the
// palette's colours, as runs, noise and rows repeated, comes back from its PNG file pixel
// for pixel, through zlib and libpng.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/codecs/png/png_encoding.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "tests/graphics/codecs/png/png_round_trip.h"

namespace {

// The input's bytes in order, zeros after its end.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Word() { return Byte() | Byte() << 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Rows wider than 1022 pixels are longer than the deflater matches whole.
constexpr int MaxWidth = 1100, MaxHeight = 40, MaxScale = 3;

// The frame's pixels in order, each step one of: a run of one colour, noise, or pixels
// that repeat the row above, of up to 256 pixels or (with the step's top bit) whole rows;
// the pixels after the input's end are the first colour.
graphics::Framebuffer Drawn(Input& input, const std::vector<uint8_t>& colours, int width,
                            int height) {
  const size_t size = static_cast<size_t>(width) * height;
  std::vector<uint8_t> pixels(size, colours[0]);
  uint32_t noise = 1;
  for (size_t at = 0; at < size && !input.Empty();) {
    const uint8_t step = input.Byte();
    const size_t length = 1 + input.Byte();
    const size_t end = std::min(size, at + (step & 0x80 ? length * width : length));
    switch (step & 3) {
      case 0:
      case 1:
        for (; at < end; ++at) pixels[at] = colours[(step >> 2) % colours.size()];
        break;
      case 2:
        for (noise = noise * 1103515245 + step; at < end; ++at) {
          noise = noise * 1103515245 + 12345;
          pixels[at] = colours[(noise >> 16) % colours.size()];
        }
        break;
      default:  // the first row has none above: it keeps the first colour
        for (; at < end; ++at) {
          if (at >= static_cast<size_t>(width)) pixels[at] = pixels[at - width];
        }
    }
  }
  graphics::Framebuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, pixels[static_cast<size_t>(y) * width + x]);
  }
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  const int width = 1 + input.Word() % MaxWidth;
  const int height = 1 + input.Byte() % MaxHeight;
  const int scale = 1 + input.Byte() % MaxScale;
  // The colours the frame is drawn in: those whose bits are set, or all sixteen.
  const int set = input.Word();
  std::vector<uint8_t> colours;
  for (int c = 0; c < graphics::ColourCount; ++c) {
    if (set == 0 || set >> c & 1) colours.push_back(static_cast<uint8_t>(c));
  }
  const graphics::Framebuffer frame = Drawn(input, colours, width, height);
  const std::vector<uint8_t> png =
      scale == 1 ? graphics::EncodePng(frame) : graphics::EncodeEnlargedPng(frame, scale);
  const std::string mismatch = testing_support::PngMismatch(png, frame, scale);
  if (!mismatch.empty()) {
    std::fprintf(stderr, "%d x %d at scale %d: %s\n", width, height, scale, mismatch.c_str());
    abort();
  }
  return 0;
}
