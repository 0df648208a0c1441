// The PC key codes that every device gives: the characters with codes of their own, the
// scan codes that follow a 0 for the keys that give two codes, and the codes of the keys a
// device names rather than types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace graphics::pc_keys {

constexpr uint8_t Break = 3;  // Ctrl+C
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Enter = 13;
constexpr uint8_t Escape = 27;

// Scan codes, each given after a 0. F1 to F10 are consecutive.
constexpr uint8_t ShiftTab = 15;
constexpr uint8_t F1 = 59;
constexpr uint8_t F11 = 133, F12 = 134;
constexpr uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PageDown = 81, Insert = 82, Delete = 83;

// The keys that type no character, as a device that names its keys tells them: each device
// maps its own names to these, and one table gives every device the same codes for them.
enum class NamedKey {
  Enter, Escape, Backspace, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
};

// A named key's code; a two-code key gives 0 and then this scan code.
struct NamedKeyCode {
  uint8_t code;
  bool two_codes;
};

// In the order of NamedKey.
inline constexpr NamedKeyCode NamedKeyCodes[] = {
    {Enter, false}, {Escape, false}, {Backspace, false}, {Tab, false},
    {F1, true}, {F1 + 1, true}, {F1 + 2, true}, {F1 + 3, true}, {F1 + 4, true},
    {F1 + 5, true}, {F1 + 6, true}, {F1 + 7, true}, {F1 + 8, true}, {F1 + 9, true},
    {F11, true}, {F12, true},
    {Home, true}, {Up, true}, {PageUp, true}, {Left, true}, {Right, true}, {End, true},
    {Down, true}, {PageDown, true}, {Insert, true}, {Delete, true},
};
static_assert(std::size(NamedKeyCodes) == static_cast<size_t>(NamedKey::Delete) + 1);

// Appends the key's code, after a 0 where it is a two-code key.
inline void AppendCodes(NamedKey key, std::vector<uint8_t>& codes) {
  NamedKeyCode code = NamedKeyCodes[static_cast<size_t>(key)];
  if (code.two_codes) codes.push_back(0);
  codes.push_back(code.code);
}

}  // namespace graphics::pc_keys
