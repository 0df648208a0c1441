// The screen's pixels as colour numbers, with clipped drawing verbs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

// Row-major colour numbers 0..15; (0, 0) is the top left corner, y grows downward.
// Every verb clips to the whole screen.
class Framebuffer {
 public:
  Framebuffer(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const uint8_t* Pixels() const { return pixels_.data(); }

  void Plot(int x, int y, uint8_t colour);
  // Fills the rectangle between the two corners, edges included.
  void FillRect(int x1, int y1, int x2, int y2, uint8_t colour);
  // A one-pixel line from one end to the other, both ends included.
  void Line(int x1, int y1, int x2, int y2, uint8_t colour);

  // The frame at width x height, each pixel the one nearest its centre, so that the colours
  // stay exact: shrinking drops rows and columns, enlarging by a whole factor repeats each
  // pixel that many times across and down.
  Framebuffer Resampled(int width, int height) const;
  Framebuffer Enlarged(int scale) const { return Resampled(width_ * scale, height_ * scale); }

  // The pixels in the default palette's colours as red, green, blue and opaque alpha bytes,
  // row by row, into `rgba`, which is sized to fit.
  void ToRgba(std::vector<uint8_t>& rgba) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace graphics
