// The PC key codes of a key pressed in a browser, from the key's name.
#include "graphics/devices/canvas/browser_keys.h"

#include <optional>

#include "graphics/core/pc_keys.h"

namespace graphics {
namespace {

// The code point of a name that is one character in UTF-8.
std::optional<uint32_t> OneCharacter(std::string_view name) {
  if (name.empty()) return {};
  auto lead = static_cast<unsigned char>(name[0]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != name.size()) return {};
  uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) point = point << 6 | (name[i] & 0x3Fu);
  return point;
}

}  // namespace

void AddCodesOfKey(std::string_view name, bool ctrl, std::vector<uint8_t>& codes) {
  for (const pc_keys::NamedKey& key : pc_keys::NamedKeys) {
    if (key.name != name) continue;
    codes.push_back(key.code);
    if (key.code == 0) codes.push_back(key.scan);
    return;
  }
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
