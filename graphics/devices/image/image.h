// Headless device: every shown frame becomes a PNG file and is answered by one key.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/codecs/png/png_encoding.h"
#include "graphics/core/device.h"

namespace graphics {

// Writes one frame into an open file; false when it failed (errno tells why).
using ImageWriter = bool (*)(const Framebuffer& frame, FILE* file);

struct ImageSettings {
  std::string folder = ".";
  std::string stem = "image";  // the frames are written as <stem>-1.png, <stem>-2.png, ...
};

// Writes each shown frame into the folder. A folder that does not exist or cannot be
// written, or an image file that cannot be written, stops the program with exit code 1 and
// a line on standard error that names the folder or the file.
std::unique_ptr<Device> OpenImageDevice(const ImageSettings& settings,
                                        ImageWriter write = WritePng);

}  // namespace graphics
