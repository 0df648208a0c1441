// The PC key codes of the window's key presses and of the text typed in it.
#include "graphics/devices/window/window_keys.h"

#include <optional>

#include "graphics/core/pc_keys.h"
#include "runtime/utf8.h"

namespace graphics {
namespace {

using pc_keys::NamedKey;

// SDL's names of the keys that type no character.
std::optional<NamedKey> Named(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return NamedKey::Enter;
    case SDLK_ESCAPE: return NamedKey::Escape;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_TAB: return NamedKey::Tab;
    case SDLK_F11: return NamedKey::F11;
    case SDLK_F12: return NamedKey::F12;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_UP: return NamedKey::Up;
    case SDLK_PAGEUP: return NamedKey::PageUp;
    case SDLK_LEFT: return NamedKey::Left;
    case SDLK_RIGHT: return NamedKey::Right;
    case SDLK_END: return NamedKey::End;
    case SDLK_DOWN: return NamedKey::Down;
    case SDLK_PAGEDOWN: return NamedKey::PageDown;
    case SDLK_INSERT: return NamedKey::Insert;
    case SDLK_DELETE: return NamedKey::Delete;
    default: return std::nullopt;
  }
}

}  // namespace

void AppendKeyCodes(const SDL_Keysym& key, std::vector<uint8_t>& codes) {
  if (std::optional<NamedKey> named = Named(key.sym)) {
    pc_keys::AppendCodes(*named, codes);
  } else if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    codes.push_back(static_cast<uint8_t>(key.sym - SDLK_a + 1));
  }
}

void AppendTextCodes(std::string_view text, std::vector<uint8_t>& codes) {
  while (!text.empty()) {
    runtime::Utf8Character character = runtime::DecodeUtf8(text);
    bool known = character.length > 0 && character.point < 256;
    codes.push_back(known ? static_cast<uint8_t>(character.point) : '?');
    text.remove_prefix(character.length > 0 ? character.length : 1);
  }
}

}  // namespace graphics
