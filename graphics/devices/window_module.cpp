// Loads the window device from its own module, only when a window is asked for.
#include "graphics/devices/window_module.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "runtime/float_faults.h"
#include "runtime/complaint.h"

namespace graphics {
namespace {

// The module is found from the program's own file, never through the environment or the
// current folder, so that a build tree, an installed prefix and a package all work.
std::string ModulePath() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string folder(self, static_cast<size_t>(length));
  folder.resize(folder.rfind('/'));
  std::string_view way = MODULE_DIR_FROM_PROGRAM;
  // Steps up taken here, so that a line that names the file shows a plain path.
  while (way.substr(0, 3) == "../" && folder.rfind('/') != std::string::npos) {
    folder.resize(folder.rfind('/'));
    way.remove_prefix(3);
  }
  return folder + "/" + std::string(way) + "/varhist-window.so";
}

void ReportNotLoaded(const char* reason) {
  runtime::Complain("the window device cannot be loaded: " +
                    runtime::Printable(reason != nullptr ? reason : "no module"));
}

}  // namespace

bool DisplayNamed() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

std::unique_ptr<Device> LoadWindowDevice() {
  if (!DisplayNamed()) {
    runtime::Complain("the window cannot be opened: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return nullptr;
  }
  std::string path = ModulePath();
  void* module = nullptr;
  if (!path.empty()) {
    // The libraries' start-up code is none of the program's arithmetic. Never closed: the
    // device lives until the program ends.
    runtime::FloatTrapsOff traps_off;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr) {
    ReportNotLoaded(dlerror());
    return nullptr;
  }
  auto open = reinterpret_cast<Device* (*)()>(dlsym(module, WindowModuleEntry));
  if (open == nullptr) {
    ReportNotLoaded(dlerror());
    return nullptr;
  }
  return std::unique_ptr<Device>(open());
}

}  // namespace graphics
