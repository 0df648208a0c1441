// Opens a device that lives in a module file of its own, loaded only when it is chosen.
#include "graphics/device_module.h"

#include <dlfcn.h>

#include "graphics/module_file.h"
#include "runtime/complaint.h"
#include "runtime/float_faults.h"

namespace graphics {

namespace {

void CannotLoad(std::string_view device, const std::string& reason) {
  runtime::Complain("the " + std::string(device) + " device cannot be loaded: " + reason);
}

}  // namespace

void* ModuleEntry(const std::string& path, const char* entry, std::string_view device,
                  std::string_view hint) {
  if (path.empty()) {
    CannotLoad(device, "the program's own file, beside which its module lies, is not found");
    return nullptr;
  }
  // What installs a sound module, for a file that is missing or is none.
  std::string remedy = hint.empty() ? "" : " (" + std::string(hint) + ")";
  // The loader trusts what it maps: a file that is no module of this program must not
  // reach it.
  if (std::string fault = ModuleFileFault(path); !fault.empty()) {
    CannotLoad(device, runtime::Printable(path) + ": " + fault + remedy);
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
    CannotLoad(device, runtime::Printable(reason != nullptr ? reason : path) +
                           (module == nullptr ? remedy : ""));
  }
  return found;
}

}  // namespace graphics
