// Terminal device: chafa draws the screen into the terminal, keys come in raw mode.
#pragma once

#include "graphics/core/device.h"

namespace graphics {

// How the chart is drawn: guessed from the terminal, or as asked.
enum class TerminalDrawing { Guess, Symbols, Sixel, Kitty };

struct TerminalSettings {
  TerminalDrawing drawing = TerminalDrawing::Guess;
};

// The device lives in a module of its own, so that chafa and GLib load only with it; the
// module's one entry, extern "C", has this name and type.
inline constexpr const char* TerminalModuleEntry = "OpenTerminalModule";
using TerminalModuleOpener = Device* (*)(const TerminalSettings&);

// The entry takes over the terminal on standard input and output: alternate screen, hidden
// cursor, raw keys. nullptr, after a line on standard error that says why, when they are
// not both a terminal or the terminal cannot address the screen (TERM unset or dumb).
// Every stop gives the terminal back as it was.
// Depends on chafa 1.12 (its terminal database guesses the drawing) and termios.
// Cannot: pass images through tmux (symbols there); tell Esc followed within 15 ms by '['
// or 'O' from a cursor or function key; send images larger than the frame times the whole
// scale that fits, so that a chart stays small over SSH.

}  // namespace graphics
