// The PC key codes of the window's key presses and of the text typed in it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL.h>

namespace graphics {

// Appends the codes a key press gives by itself: a named key's (Enter on either pad,
// Escape, Backspace, Tab, the function, cursor and editing keys), or Ctrl with a letter's
// control code. Other keys give nothing here: their character comes as text, or they are a
// modifier alone.
void AppendKeyCodes(const SDL_Keysym& key, std::vector<uint8_t>& codes);

// Appends one code per character of the typed UTF-8 text: its code point when below 256,
// else '?'; each byte that begins no well-formed character is a '?' of its own.
void AppendTextCodes(std::string_view text, std::vector<uint8_t>& codes);

}  // namespace graphics
