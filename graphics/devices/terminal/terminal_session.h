// The terminal taken for drawing: raw keys, the alternate screen, the cursor hidden; given
// back at every stop, and while job control keeps the program stopped.
#pragma once

#include <string>
#include <string_view>

namespace graphics {

// Saves the terminal's modes on standard input and takes the terminal over, with the stop
// hook in place first, so that no stop can miss it. Returns why the terminal cannot be
// taken, or an empty text.
std::string BeginTerminalSession();

// Gives the terminal back and removes the hook and the signal handlers.
void EndTerminalSession();

// Becomes readable when the screen must be drawn anew: after a resize, and after the
// program continues from a terminal stop. TakeRedrawNotices empties it.
int RedrawNotices();
void TakeRedrawNotices();

// Writes to the terminal, waiting while it takes no more.
void WriteToTerminal(std::string_view text);
// As WriteToTerminal, for an image sequence: a stop that comes in its middle ends it before
// the terminal is given back, and the rest is not written, after the program continues,
// as text; false then, or when the terminal did not take it all.
bool WriteImageToTerminal(std::string_view sequence);
// From now on the terminal is given back with this sequence first (at most 32 bytes), which
// clears what it keeps apart from the screen's text, such as kitty's images. The first
// sequence given stays.
void ClearAtGiveBack(std::string_view sequence);

}  // namespace graphics
