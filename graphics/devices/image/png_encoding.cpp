// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
// Depends on libpng's simplified writer, which chooses 4 bits for a 16-entry palette, with
// the floating-point traps off while it runs. Cannot tell why libpng failed.
#include "graphics/devices/image/png_encoding.h"

#include <algorithm>
#include <csetjmp>
#include <png.h>

#include "graphics/core/palette.h"
#include "runtime/float_faults.h"

namespace graphics {
namespace {

void AppendToFile(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  file->insert(file->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void PngPalette(png_color (&colours)[ColourCount]) {
  for (int i = 0; i < ColourCount; ++i) {
    Rgb colour = RgbOf(static_cast<uint8_t>(i));
    colours[i] = {colour.red, colour.green, colour.blue};
  }
}

}  // namespace

std::vector<uint8_t> EncodePng(const Framebuffer& frame) {
  png_color colours[ColourCount];
  PngPalette(colours);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.Width());
  image.height = static_cast<png_uint_32>(frame.Height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = ColourCount;
  // Room for the worst case, so that one pass compresses the frame.
  std::vector<uint8_t> file(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = file.size();
  // libpng's own arithmetic may raise flags that are none of the program's faults.
  runtime::FloatTrapsOff traps_off;
  int ok = png_image_write_to_memory(&image, file.data(), &size, 0, frame.Pixels(), frame.Width(),
                                     colours);
  png_image_free(&image);
  file.resize(ok ? size : 0);
  return file;
}

std::vector<uint8_t> EncodeEnlargedPng(const Framebuffer& frame, int scale) {
  png_color colours[ColourCount];
  PngPalette(colours);
  auto width = static_cast<png_uint_32>(frame.Width() * scale);
  auto height = static_cast<png_uint_32>(frame.Height() * scale);
  std::vector<uint8_t> file;
  std::vector<uint8_t> row((width + 1) / 2);  // two 4-bit pixels a byte, the left one high
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  runtime::FloatTrapsOff traps_off;
  // libpng's errors come back here; nothing made since has to be undone but its own state.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &file, AppendToFile, FlushNothing);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, ColourCount);
  png_write_info(png, info);
  for (int y = 0; y < frame.Height(); ++y) {
    std::fill(row.begin(), row.end(), uint8_t{0});
    for (png_uint_32 x = 0; x < width; ++x) {
      uint8_t pixel = frame.At(static_cast<int>(x) / scale, y);
      row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? pixel << 4 : pixel);
    }
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

bool WritePng(const Framebuffer& frame, FILE* file) {
  std::vector<uint8_t> png = EncodePng(frame);
  if (png.empty()) return false;
  return fwrite(png.data(), 1, png.size(), file) == png.size();
}

}  // namespace graphics
