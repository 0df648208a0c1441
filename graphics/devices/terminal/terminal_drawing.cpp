// How the terminal device draws: the drawing and the symbols' colours it chooses, and the
// largest image it sends.
#include "graphics/devices/terminal/terminal_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/devices/terminal/terminal_geometry.h"

namespace graphics {

// Turns the terminal's answers and its type's traits into a drawing, a colour mode for symbols and
// a bound on image size, keeping no state. An asked drawing wins at once, whatever the terminal
// answered.
Drawing ChooseDrawing(TerminalDrawing asked, const TerminalAnswers& answers,
                      const TerminalTypeTraits& type) {
  switch (asked) {
    case TerminalDrawing::Symbols: return Drawing::Symbols;
    case TerminalDrawing::Sixel: return Drawing::Sixel;
    case TerminalDrawing::Kitty: return Drawing::Kitty;
    case TerminalDrawing::Guess: break;
  }
  if (answers.kitty) return Drawing::Kitty;
  // An answer settles it, even one without sixel, so TMUX and the type count only after silence.
  if (answers.answered) return answers.sixel ? Drawing::Sixel : Drawing::Symbols;
  if (std::getenv("TMUX") != nullptr) return Drawing::Symbols;
  if (type.kitty_images) return Drawing::Kitty;
  if (type.sixels) return Drawing::Sixel;
  return Drawing::Symbols;
}

SymbolColours ChooseColours(const TerminalTypeTraits& type) {
  if (type.direct_colour) return SymbolColours::Direct;
  if (type.colours_256) return SymbolColours::Indexed256;
  return SymbolColours::Indexed16;
}

PixelSize ImageLimit(Drawing drawing, const TerminalAnswers& answers) {
  // Both sides must be told, as 0 means unknown; 20000 x 1000 becomes 16384 x 1000.
  if (drawing == Drawing::Sixel && answers.graphics_width > 0 && answers.graphics_height > 0) {
    return {std::min(answers.graphics_width, MostPixels),
            std::min(answers.graphics_height, MostPixels)};
  }
  return {MostPixels, MostPixels};
}

}  // namespace graphics
