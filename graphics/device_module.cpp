// Opens a device that lives in a module file of its own, loaded only when it is chosen.
#include "graphics/device_module.h"

#include <dlfcn.h>

#include "runtime/complaint.h"
#include "runtime/float_faults.h"

namespace graphics {

void* ModuleEntry(const std::string& path, const char* entry, std::string_view device,
                  std::string_view hint) {
  if (path.empty()) {
    runtime::Complain("the " + std::string(device) +
                      " device cannot be loaded: the program's own file, beside which its module "
                      "lies, is not found");
    return nullptr;
  }
  void* module;
  {
    // The libraries' start-up code is none of the program's arithmetic. Never closed: the
    // device lives until the program ends.
    runtime::FloatTrapsOff traps_off;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  void* found = module != nullptr ? dlsym(module, entry) : nullptr;
  if (found == nullptr) {
    const char* reason = dlerror();
    std::string remedy = module == nullptr && !hint.empty() ? " (" + std::string(hint) + ")" : "";
    runtime::Complain("the " + std::string(device) + " device cannot be loaded: " +
                      runtime::Printable(reason != nullptr ? reason : path) + remedy);
  }
  return found;
}

}  // namespace graphics
