// Terminal device: chafa draws the screen into the terminal, keys come in raw mode.
#pragma once

#include <memory>

#include "graphics/device.h"

namespace graphics {

// True when standard input and standard output are both a terminal.
bool OnTerminal();

// Takes over the terminal on standard input and output: alternate screen, hidden cursor,
// raw keys. nullptr, after a line on standard error that says why, when they are not both
// a terminal or the terminal cannot address the screen (TERM unset or dumb).
// VARHIST_TERMINAL=symbols|sixel|kitty overrides the guessed drawing mode. Every stop gives the terminal back as it was.
// Depends on chafa 1.12 (its terminal database guesses the mode) and termios.
// Cannot: pass images through tmux (symbols there); tell Esc followed within 15 ms by '['
// or 'O' from a cursor or function key; send images larger than the frame times the whole
// scale that fits, so that a chart stays small over SSH.
std::unique_ptr<Device> OpenTerminalDevice();

}  // namespace graphics
