// Reads kitty graphics sequences back: their chunks with their keys, and the base64 payload.
#include "tests/graphics/devices/terminal/kitty_reader.h"

#include <algorithm>

namespace testing_support {

// Both readers return an empty vector for malformed input, just as for empty text. KittyChunks
// cuts one escape sequence after another off the front, and stray text between them fails the
// whole; the payloads, joined in order, make the text for FromBase64.
std::vector<KittyChunk> KittyChunks(std::string_view text) {
  constexpr std::string_view Start = "\x1b_G", End = "\x1b\\";
  std::vector<KittyChunk> chunks;
  while (!text.empty()) {
    size_t end = text.find(End);
    if (!text.starts_with(Start) || end == text.npos) return {};
    // A command without a payload has no ';'.
    size_t semicolon = std::min(text.find(';'), end);
    KittyChunk chunk;
    std::string_view keys = text.substr(Start.size(), semicolon - Start.size());
    while (!keys.empty()) {
      size_t comma = std::min(keys.find(','), keys.size()), equals = keys.find('=');
      // Without a '=' equals is npos, beyond any comma, so a bare key fails like one whose next
      // '=' belongs to a later pair.
      if (equals > comma) return {};
      chunk.keys[std::string(keys.substr(0, equals))] = keys.substr(equals + 1, comma - equals - 1);
      keys.remove_prefix(std::min(comma + 1, keys.size()));
    }
    if (semicolon < end) chunk.payload = text.substr(semicolon + 1, end - semicolon - 1);
    chunks.push_back(chunk);
    text.remove_prefix(end + End.size());
  }
  return chunks;
}

std::vector<uint8_t> FromBase64(const std::string& text) {
  constexpr std::string_view Digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  if (text.size() % 4 != 0) return {};
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int padding = 0;
    for (size_t d = 0; d < 4; ++d) {
      size_t value = Digits.find(text[i + d]);
      // Padding may stand only in the last two places of the last group.
      bool pad = text[i + d] == '=' && i + 4 == text.size() && d >= 2;
      if (value == Digits.npos && !pad) return {};
      if (padding > 0 && !pad) return {};
      padding += pad;
      // Padding shifts in zeros to keep the digits in place: "TQ==" gives 19, 16, 0, 0, the group
      // 0x4D0000, of which one byte, 0x4D, is kept.
      group = group << 6 | (pad ? 0 : static_cast<uint32_t>(value));
    }
    for (int b = 0; b < 3 - padding; ++b)
      bytes.push_back(static_cast<uint8_t>(group >> (16 - 8 * b)));
  }
  return bytes;
}

}  // namespace testing_support
