// The window's key presses and typed text as PC key codes.
#include "graphics/devices/window/window_keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace graphics {
namespace {

using Codes = std::vector<uint8_t>;

// Checks the two ways a window's input becomes key codes. Key presses go through AppendKeyCodes,
// which covers the special keys and Ctrl with a letter; typed characters go through
// AppendTextCodes, which reads UTF-8. A plain letter gives nothing as a key press because it also
// arrives as text and would otherwise count twice.
struct PressCase {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
  Codes expected;
};

TEST(WindowKeysTest, KeyPressesGiveTheirPcCodes) {
  // Ctrl with a letter gives its place in the alphabet, so A is 1 and Z is 26, and Shift changes
  // nothing.
  const PressCase cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, {13}},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, {13}},
      {"Escape", SDLK_ESCAPE, KMOD_NONE, {27}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {8}},
      {"Tab", SDLK_TAB, KMOD_NONE, {9}},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, {1}},
      {"Ctrl+C, the break", SDLK_c, KMOD_RCTRL, {3}},
      {"Ctrl+Z", SDLK_z, KMOD_LCTRL, {26}},
      {"Ctrl+Shift+B", SDLK_b, KMOD_LCTRL | KMOD_LSHIFT, {2}},
      {"F1", SDLK_F1, KMOD_NONE, {0, 59}},
      {"F10", SDLK_F10, KMOD_NONE, {0, 68}},
      {"F11", SDLK_F11, KMOD_NONE, {0, 133}},
      {"F12", SDLK_F12, KMOD_NONE, {0, 134}},
      {"Ctrl+F5: the function key", SDLK_F5, KMOD_LCTRL, {0, 63}},
      {"Home", SDLK_HOME, KMOD_NONE, {0, 71}},
      {"Up", SDLK_UP, KMOD_NONE, {0, 72}},
      {"Page Up", SDLK_PAGEUP, KMOD_NONE, {0, 73}},
      {"Left", SDLK_LEFT, KMOD_NONE, {0, 75}},
      {"Right", SDLK_RIGHT, KMOD_NONE, {0, 77}},
      {"End", SDLK_END, KMOD_NONE, {0, 79}},
      {"Down", SDLK_DOWN, KMOD_NONE, {0, 80}},
      {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
      {"Insert", SDLK_INSERT, KMOD_NONE, {0, 82}},
      {"Delete", SDLK_DELETE, KMOD_NONE, {0, 83}},
      {"a letter comes as text", SDLK_a, KMOD_NONE, {}},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
      {"Ctrl alone", SDLK_LCTRL, KMOD_LCTRL, {}},
      {"Ctrl with a digit", SDLK_1, KMOD_LCTRL, {}},
  };
  for (const PressCase& c : cases) {
    // Zeroed first, since only the key and its modifiers are set.
    SDL_Keysym key{};
    key.sym = c.key;
    key.mod = c.modifiers;
    Codes codes;
    AppendKeyCodes(key, codes);
    EXPECT_EQ(codes, c.expected) << c.name;
  }
}

struct TextCase {
  const char* name;
  std::string text;
  Codes expected;
};

TEST(WindowKeysTest, TextGivesACodeACharacterAndQuestionMarksAboveFF) {
  // The bytes C3 A9 carry the bits 3 and 29 hex: 3 x 64 + 41 is 233, or E9. A well-formed
  // character above FF gives one question mark, while a malformed sequence gives one for each bad
  // byte. The split literals keep the letter after them out of the hex escape.
  const TextCase cases[] = {
      {"ASCII", "aZ7 ", {'a', 'Z', '7', ' '}},
      {"Latin-1 letters", "\xc3\xa9\xc3\xbf", {0xE9, 0xFF}},
      {"U+0100, just above", "\xc4\x80", {'?'}},
      {"the euro sign", "\xe2\x82\xac", {'?'}},
      {"four bytes", "\xf0\x9f\x98\x80x", {'?', 'x'}},
      {"a stray continuation byte", "\x80" "a", {'?', 'a'}},
      {"cut short", "a\xc3", {'a', '?'}},
      {"an overlong slash", "\xc0\xaf", {'?', '?'}},
      {"a broken sequence keeps the byte after", "\xe2\x82" "b", {'?', '?', 'b'}},
  };
  for (const TextCase& c : cases) {
    Codes codes;
    AppendTextCodes(c.text, codes);
    EXPECT_EQ(codes, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace graphics
