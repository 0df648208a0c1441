// Terminal device: the frame as a sixel or kitty image at a whole scale, or in chafa's
// symbols; keys from the raw terminal.
#pragma once

#include "graphics/core/device.h"

namespace graphics {

// How the frame is drawn: guessed from the terminal, or as asked.
enum class TerminalDrawing { Guess, Symbols, Sixel, Kitty };

struct TerminalSettings {
  TerminalDrawing drawing = TerminalDrawing::Guess;
};

// The device lives in a module of its own, so that chafa and GLib load only with it; the
// module's one entry, extern "C", has this name and type.
inline constexpr const char* TerminalModuleEntry = "OpenTerminalModule";
using TerminalModuleOpener = Device* (*)(const TerminalSettings&);

// The entry takes over the terminal on standard input and output: alternate screen, hidden
// cursor, raw keys; it asks the terminal once what it can draw and how large its cells are.
// nullptr, after a line on standard error that says why and before any byte is written,
// when they are not both a terminal or the terminal cannot address the screen (TERM unset
// or dumb, or no cursor addressing in its terminfo entry). Every stop gives the terminal
// back as it was, and so does a terminal stop until the program continues.
// Depends on chafa 1.12 (symbols, and its terminal database where the terminal answers
// nothing), libtinfo and termios.
// Cannot: pass images through tmux (symbols there); tell Esc followed within 15 ms by '['
// or 'O' from a cursor or function key; send images larger than the frame times the whole
// scale that fits, so that a frame stays small over SSH.

}  // namespace graphics
