// The escape sequences the terminal device writes from more than one of its files.
#pragma once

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

}  // namespace graphics::escapes
