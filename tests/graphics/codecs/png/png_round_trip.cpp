// The PNG codec's files read back apart from it: the image data inflated by zlib, the file
// read by libpng, compared pixel for pixel with the frame it was made of.
#include "tests/graphics/codecs/png/png_round_trip.h"

#include <zlib.h>

#include <cstring>

#include "graphics/core/palette.h"
#include "tests/support/png_reader.h"

namespace testing_support {
namespace {

// The data of the file's IDAT chunks, one after the other.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> data;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length =
        size_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  return data;
}

}  // namespace

std::string PngMismatch(const std::vector<uint8_t>& png, const graphics::Framebuffer& frame,
                        int scale) {
  const size_t width = static_cast<size_t>(frame.Width()) * scale;
  const size_t height = static_cast<size_t>(frame.Height()) * scale;
  // The stream must end exactly after the rows, its checksum right: one byte more is room
  // for zlib to show data beyond them.
  const size_t rows_size = height * ((width + 1) / 2 + 1);
  const std::vector<uint8_t> data = ImageData(png);
  std::vector<uint8_t> rows(rows_size + 1);
  uLongf inflated = rows.size();
  const int result = uncompress(rows.data(), &inflated, data.data(), data.size());
  if (result != Z_OK) return "zlib's uncompress gives " + std::to_string(result);
  if (inflated != rows_size) return "inflated to " + std::to_string(inflated) + " bytes";

  const PngPicture picture = ReadPng(png);
  if (!picture.valid) return "libpng cannot read it";
  if (static_cast<size_t>(picture.width) != width ||
      static_cast<size_t>(picture.height) != height) {
    return "size " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != graphics::DefaultPalette[frame.At(x / scale, y / scale)]) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "";
}

}  // namespace testing_support
