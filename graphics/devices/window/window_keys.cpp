// The PC key codes of the window's key presses and of the text typed in it.
#include "graphics/devices/window/window_keys.h"

#include "graphics/core/pc_keys.h"
#include "runtime/utf8.h"

namespace graphics {
namespace {

// The names the shared table knows SDL's keys by.
std::string_view NameOf(SDL_Keycode key) {
  // Index 0 is F1, so the order of this table must follow SDL's.
  static constexpr std::string_view FunctionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                      "F6", "F7", "F8", "F9", "F10"};
  // The subtraction gives a valid index because SDL numbers F1 to F10 without a gap: F3 gives 2,
  // the entry "F3". F11 and F12 have cases of their own below.
  if (key >= SDLK_F1 && key <= SDLK_F10) return FunctionKeys[key - SDLK_F1];
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return "Enter";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    case SDLK_HOME: return "Home";
    case SDLK_UP: return "ArrowUp";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_LEFT: return "ArrowLeft";
    case SDLK_RIGHT: return "ArrowRight";
    case SDLK_END: return "End";
    case SDLK_DOWN: return "ArrowDown";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_INSERT: return "Insert";
    case SDLK_DELETE: return "Delete";
    default: return {};
  }
}

}  // namespace

void AppendKeyCodes(const SDL_Keysym& key, std::vector<uint8_t>& codes) {
  // A key that the shared table takes ends the call here, so it never adds a control code as well.
  if (pc_keys::AppendNamedKeyCodes(NameOf(key.sym), codes)) return;
  if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // Ctrl with C gives 'c' - 'a' + 1 = 3, the break code; the range runs from 1 for A to 26 for
    // Z.
    codes.push_back(static_cast<uint8_t>(key.sym - SDLK_a + 1));
  }
}

void AppendTextCodes(std::string_view text, std::vector<uint8_t>& codes) {
  while (!text.empty()) {
    runtime::Utf8Character character = runtime::DecodeUtf8(text);
    // Length 0 marks bytes that form no character. U+00E9 passes as code 0xE9, while U+20AC is
    // above 255 and becomes '?'.
    bool known = character.length > 0 && character.point < 256;
    codes.push_back(known ? static_cast<uint8_t>(character.point) : '?');
    // At least one byte goes in each round; without that, malformed input would keep the loop
    // running forever.
    text.remove_prefix(character.length > 0 ? character.length : 1);
  }
}

}  // namespace graphics
