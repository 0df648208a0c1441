// What varhist wants of its devices, from its environment entries and its own file.
#include "varhist/device_settings.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/auxv.h>
#include <unistd.h>

#include "runtime/complaint.h"

namespace varhist {
namespace {

template <typename Value>
struct Name {
  std::string_view name;
  Value value;
};

constexpr Name<graphics::DeviceKind> Devices[] = {
    {"none", graphics::DeviceKind::None},         {"image", graphics::DeviceKind::Image},
    {"window", graphics::DeviceKind::Window},     {"terminal", graphics::DeviceKind::Terminal},
    {"auto", graphics::DeviceKind::Auto},
};

constexpr Name<graphics::TerminalDrawing> Drawings[] = {
    {"symbols", graphics::TerminalDrawing::Symbols},
    {"sixel", graphics::TerminalDrawing::Sixel},
    {"kitty", graphics::TerminalDrawing::Kitty},
};

std::string_view Entry(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The value the entry names: `unset` where it is unset or empty, `unknown` after a line
// that gives the accepted names where it names none of them.
template <typename Value, size_t N>
Value Chosen(const char* entry, const Name<Value> (&names)[N], Value unset, Value unknown) {
  std::string_view asked = Entry(entry);
  if (asked.empty()) return unset;
  for (const Name<Value>& name : names) {
    if (name.name == asked) return name.value;
  }
  std::string line = std::string(entry) + "=" + runtime::Printable(asked) +
                     " is not known; accepted values:";
  // Piece by piece: `" " + std::string` draws a false -Wrestrict from GCC 12 at -O3.
  for (const Name<Value>& name : names) line.append(" ").append(name.name);
  runtime::Complain(line);
  return unknown;
}

// The program's own file: from /proc, or where /proc is not mounted from the path it was
// started by, taken in the folder it was started from (still the current one).
std::string ProgramFile() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) return std::string(self, static_cast<size_t>(length));
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && realpath(started, self) != nullptr) return self;
  return {};
}

// The module folder: the same way from the program's folder in the build tree as in an
// installed one. Steps up are taken here, so that a line that names a module shows a
// plain path.
std::string ModuleFolder() {
  std::string folder = ProgramFile();
  if (folder.empty()) return {};
  folder.resize(folder.rfind('/'));
  std::string_view way = MODULE_DIR_FROM_PROGRAM;
  while (way.substr(0, 3) == "../" && folder.rfind('/') != std::string::npos) {
    folder.resize(folder.rfind('/'));
    way.remove_prefix(3);
  }
  return folder + "/" + std::string(way);
}

}  // namespace

graphics::DeviceSettings DeviceSettingsFromEnvironment() {
  graphics::DeviceSettings settings;
  settings.kind = Chosen("VARHIST_DEVICE", Devices, graphics::DeviceKind::Auto,
                         graphics::DeviceKind::None);
  std::string_view folder = Entry("VARHIST_IMAGE_DIR");
  settings.image = {folder.empty() ? "." : std::string(folder), "chart"};
  settings.window.title = "varhist";
  settings.terminal.drawing = Chosen("VARHIST_TERMINAL", Drawings,
                                     graphics::TerminalDrawing::Guess,
                                     graphics::TerminalDrawing::Guess);
  // Left empty where the program cannot find its own file; the loader then says so.
  std::string modules = ModuleFolder();
  if (!modules.empty()) {
    settings.window_module = modules + "/" + WINDOW_MODULE_FILE;
    settings.terminal_module = modules + "/" + TERMINAL_MODULE_FILE;
  }
  settings.window_module_hint = WINDOW_MODULE_HINT;
  settings.terminal_module_hint = TERMINAL_MODULE_HINT;
  return settings;
}

}  // namespace varhist
