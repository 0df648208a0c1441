// Reads a PNG file or its bytes back as 0xRRGGBB pixels, to check what a device wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngPicture {
  bool valid = false;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major 0xRRGGBB

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

PngPicture ReadPng(const std::string& path);
PngPicture ReadPng(const std::vector<uint8_t>& file);

}  // namespace testing_support
