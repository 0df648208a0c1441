// The PC key codes of a key pressed in a browser, from the key's name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace graphics {

// Adds the codes of the key that a browser names (KeyboardEvent.key, in UTF-8) to `codes`:
// a named key its code, or 0 and its scan code; a character its code point when below 256,
// else '?'; Ctrl with a letter the letter's control code (Ctrl+C the break). A key of any
// other name (a modifier alone, a dead key) adds nothing.
void AddCodesOfKey(std::string_view name, bool ctrl, std::vector<uint8_t>& codes);

}  // namespace graphics
