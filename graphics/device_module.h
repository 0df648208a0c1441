// Opens a device that lives in a module file of its own, loaded only when it is chosen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "graphics/core/device.h"

namespace graphics {

// The module's entry of that name, or nullptr after a line on standard error that names
// the device and says why (the file and its fault: what makes it no module of this program,
// which is told before the loader sees it, or what the loader tells, with the hint at a
// remedy where one is given and the file did not load; an empty path where the program's
// own file, beside which the modules lie, was not found).
void* ModuleEntry(const std::string& path, const char* entry, std::string_view device,
                  std::string_view hint);

// The device from the module's entry, which takes the device's settings and gives the
// device or nullptr; nullptr too when the module cannot be loaded.
template <typename Settings>
std::unique_ptr<Device> OpenModuleDevice(const std::string& path, const char* entry,
                                         std::string_view device, std::string_view hint,
                                         const Settings& settings) {
  void* found = ModuleEntry(path, entry, device, hint);
  if (found == nullptr) return nullptr;
  auto open = reinterpret_cast<Device* (*)(const Settings&)>(found);
  return std::unique_ptr<Device>(open(settings));
}

}  // namespace graphics
