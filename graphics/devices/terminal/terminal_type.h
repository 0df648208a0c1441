// Whether the terminal type in TERM can show a frame at all.
#pragma once

#include <string>

namespace graphics {

// Why the terminal named by TERM cannot address the screen (unset, dumb, or a type whose
// terminfo entry has no cursor addressing), or an empty text. A type the terminfo database
// does not know is given the benefit of the doubt.
std::string TerminalTypeUnusable();

}  // namespace graphics
