// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
// Depends on libpng's simplified writer, which chooses 4 bits for a 16-entry palette, with
// the floating-point traps off while it runs. Cannot tell why libpng failed.
#include "graphics/devices/image/png_encoding.h"

#include <png.h>

#include "graphics/core/palette.h"
#include "runtime/float_faults.h"

namespace graphics {

std::vector<uint8_t> EncodePng(const Framebuffer& frame) {
  png_color colours[ColourCount];
  for (int i = 0; i < ColourCount; ++i) {
    Rgb colour = RgbOf(static_cast<uint8_t>(i));
    colours[i] = {colour.red, colour.green, colour.blue};
  }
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

bool WritePng(const Framebuffer& frame, FILE* file) {
  std::vector<uint8_t> png = EncodePng(frame);
  if (png.empty()) return false;
  return fwrite(png.data(), 1, png.size(), file) == png.size();
}

}  // namespace graphics
