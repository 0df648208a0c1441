// The escape sequences that more than one of the terminal device's files write, and the
// cursor's move.
#pragma once

#include <string>
#include <string_view>

namespace graphics::escapes {

// Ends a device control string (a sixel image) and an application program command (a kitty
// command, and its answer).
inline constexpr std::string_view StringTerminator = "\x1b\\";
// Begins a kitty graphics command, or its answer: keys, then ';' and a payload or message.
inline constexpr std::string_view KittyCommand = "\x1b_G";
// Takes every kitty image's placements away (d=a, the default: the data stays).
inline constexpr std::string_view KittyDeleteAll = "\x1b_Ga=d\x1b\\";
inline constexpr std::string_view ClearScreen = "\x1b[2J";
// Default colours and no attributes.
inline constexpr std::string_view ResetAttributes = "\x1b[0m";

// Moves the cursor to a cell, both counted from 0 here and from 1 in the sequence.
inline std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace graphics::escapes
