// The screen's pixels as colour numbers, with clipped drawing verbs.
#include "graphics/core/framebuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/core/palette.h"

namespace graphics {

Framebuffer::Framebuffer(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

void Framebuffer::Plot(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Framebuffer::FillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), width_ - 1);
  int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    uint8_t* row = &pixels_[static_cast<size_t>(y) * width_];
    for (int x = left; x <= right; ++x) row[x] = colour;
  }
}

void Framebuffer::Line(int x1, int y1, int x2, int y2, uint8_t colour) {
  // Level and upright lines, most of a drawing's edges, are the same pixels without the
  // stepping: a level one is a rectangle one row high.
  if (y1 == y2) {
    FillRect(x1, y1, x2, y2, colour);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= width_) return;
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
    // Locals, since a store through a byte pointer could otherwise change the members.
    const size_t stride = static_cast<size_t>(width_);
    uint8_t* pixel = pixels_.data() + static_cast<size_t>(top) * stride + x1;
    for (int y = top; y <= bottom; ++y, pixel += stride) *pixel = colour;
    return;
  }
  // Bresenham: every step moves one pixel along the longer axis.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) return;
    int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x1 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

Framebuffer Framebuffer::Resampled(int width, int height) const {
  Framebuffer resampled(width, height);
  std::vector<int> from_x(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    from_x[x] = static_cast<int>((2 * int64_t{x} + 1) * width_ / (2 * int64_t{width}));
  }
  int previous_y = -1;
  for (int y = 0; y < height; ++y) {
    int from_y = static_cast<int>((2 * int64_t{y} + 1) * height_ / (2 * int64_t{height}));
    uint8_t* row = &resampled.pixels_[static_cast<size_t>(y) * width];
    if (from_y == previous_y) {
      std::memcpy(row, row - width, static_cast<size_t>(width));  // enlarged: the row again
      continue;
    }
    const uint8_t* source = &pixels_[static_cast<size_t>(from_y) * width_];
    for (int x = 0; x < width; ++x) row[x] = source[from_x[x]];
    previous_y = from_y;
  }
  return resampled;
}

void Framebuffer::ToRgba(std::vector<uint8_t>& rgba) const {
  rgba.resize(pixels_.size() * 4);
  uint8_t* out = rgba.data();
  for (uint8_t number : pixels_) {
    Rgb colour = RgbOf(number);
    *out++ = colour.red;
    *out++ = colour.green;
    *out++ = colour.blue;
    *out++ = 0xFF;
  }
}

}  // namespace graphics
