// Whether a file can be a device module, told before the loader maps it.
#pragma once

#include <string>

namespace graphics {

// Empty where the file at `path` can be loaded as a module of this program: a regular file,
// an ELF shared object of the program's class, byte order and processor, whose headers and
// loadable segments all lie inside it. Otherwise what is wrong, in a few words. A FIFO or a
// device in the module's place is never opened.
std::string ModuleFileFault(const std::string& path);

}  // namespace graphics
