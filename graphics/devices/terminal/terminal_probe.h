// What a terminal tells of itself when asked: sixel and kitty image support, its cell and
// window sizes in pixels, its largest sixel image.
#pragma once

#include <string>
#include <string_view>

namespace graphics {

// 0 where the terminal did not say.
struct TerminalAnswers {
  bool answered = false;  // the device attributes came back
  bool sixel = false;
  bool kitty = false;  // the kitty graphics query came back OK
  int cell_width = 0, cell_height = 0;
  int window_width = 0, window_height = 0;  // the text area, without borders
  int graphics_width = 0, graphics_height = 0;
};

// The questions, device attributes last: every terminal answers that one, so its answer
// tells that no other is still on the way. The kitty query asks about a one-pixel image
// without keeping it; terminals without kitty graphics ignore it.
std::string TerminalQuestions();
// Asked only of a terminal whose attributes say sixel, as others may log it as an error:
// xterm's graphics question (its largest sixel image), then the attributes again.
std::string SixelQuestions();

// Takes the answers out of what the terminal sent; what is left (keys typed meanwhile, a
// sequence not complete yet) is returned as it came.
std::string TakeAnswers(std::string_view bytes, TerminalAnswers& answers);

// Asks the terminal on standard output, in raw mode, and waits about 100 ms at most for
// the answers on standard input: its pixel sizes, whether it shows kitty images, and its
// device attributes, last, as every terminal answers them; where those say sixel, a second
// short round for its sixel limit. Keys typed meanwhile are appended to `typed`.
TerminalAnswers AskTerminal(std::string& typed);

}  // namespace graphics
