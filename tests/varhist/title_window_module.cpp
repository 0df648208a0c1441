// A stand-in for the window module: writes the title it is opened with on standard error and
// gives no device, so that a test sees what the real window would have been given.
#include <cstdio>

#include "graphics/devices/window/window.h"

extern "C" graphics::Device* OpenWindowModule(const graphics::WindowSettings& settings) {
  std::fprintf(stderr, "window titled %s\n", settings.title.c_str());
  return nullptr;
}
