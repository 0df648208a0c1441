// Reads a PNG file or its bytes back as 0xRRGGBB pixels, to check what a device wrote.
#include "tests/support/png_reader.h"

#include <png.h>

namespace testing_support {
namespace {

// The rest of a read that has begun.
PngPicture FinishRead(png_image& image) {
  PngPicture picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.valid = true;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  }
  return picture;
}

}  // namespace

PngPicture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  return FinishRead(image);
}

PngPicture ReadPng(const std::vector<uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  return FinishRead(image);
}

}  // namespace testing_support
