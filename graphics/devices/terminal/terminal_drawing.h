// How the terminal device draws: the drawing and the symbols' colours it chooses, and the
// largest image it sends.
#pragma once

#include "graphics/devices/terminal/terminal.h"
#include "graphics/devices/terminal/terminal_placement.h"
#include "graphics/devices/terminal/terminal_probe.h"

namespace graphics {

enum class Drawing { Symbols, Sixel, Kitty };
enum class SymbolColours { Direct, Indexed256, Indexed16 };

// What the terminal database tells of the terminal type in TERM.
struct TerminalTypeTraits {
  bool kitty_images = false;
  bool sixels = false;
  bool direct_colour = false;
  bool colours_256 = false;
};

// The drawing asked for first; then what the terminal answered; a terminal that answered
// nothing is guessed from its type, and inside tmux (TMUX set), which passes no image
// through, it gets symbols.
Drawing ChooseDrawing(TerminalDrawing asked, const TerminalAnswers& answers,
                      const TerminalTypeTraits& type);

// The most colours the terminal type sets for a symbol: direct, else 256, else 16.
SymbolColours ChooseColours(const TerminalTypeTraits& type);

// The largest image the terminal takes: its sixel limit where it told one, else the most
// pixels there are.
PixelSize ImageLimit(Drawing drawing, const TerminalAnswers& answers);

}  // namespace graphics
