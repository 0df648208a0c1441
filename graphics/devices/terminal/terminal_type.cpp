// Whether the terminal type in TERM can show a frame at all.
// Depends on the terminfo database through libtinfo, kept in this file because its header
// defines a macro for every capability name.
#include "graphics/devices/terminal/terminal_type.h"

#include <cstdlib>
#include <string_view>
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "runtime/complaint.h"

namespace graphics {
namespace {

// True when terminfo knows the type and gives it no cursor addressing.
bool KnownWithoutCursorAddressing(const char* type) {
  int found = 0;
  if (setupterm(type, STDOUT_FILENO, &found) != OK || found != 1) return false;
  char* address = tigetstr("cup");
  bool missing = address == nullptr || address == reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return missing;
}

}  // namespace

std::string TerminalTypeUnusable() {
  const char* type = std::getenv("TERM");
  std::string_view name = type != nullptr ? type : "";
  if (name.empty() || name == "dumb" || KnownWithoutCursorAddressing(type)) {
    return "it cannot address the screen (TERM=" + runtime::Printable(name) + ")";
  }
  return {};
}

}  // namespace graphics
