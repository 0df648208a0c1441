// The PC key codes of a key pressed in a browser, from the key's name.
#include "graphics/devices/canvas/browser_keys.h"

#include <optional>

#include "graphics/core/pc_keys.h"
#include "runtime/utf8.h"

namespace graphics {
namespace {

// The code point of a name that is one well-formed character in UTF-8.
std::optional<uint32_t> OneCharacter(std::string_view name) {
  runtime::Utf8Character character = runtime::DecodeUtf8(name);
  if (character.length == 0 || character.length != name.size()) return {};
  return character.point;
}

}  // namespace

void AddCodesOfKey(std::string_view name, bool ctrl, std::vector<uint8_t>& codes) {
  if (pc_keys::AppendNamedKeyCodes(name, codes)) return;
  std::optional<uint32_t> point = OneCharacter(name);
  if (!point) return;
  uint32_t lower = *point | 0x20;
  if (ctrl && lower >= 'a' && lower <= 'z') {
    codes.push_back(static_cast<uint8_t>(lower - 'a' + 1));
  } else {
    codes.push_back(*point < 256 ? static_cast<uint8_t>(*point) : '?');
  }
}

}  // namespace graphics
