// The PC key codes that every device gives: the characters with codes of their own, the
// scan codes that follow a 0 for the keys that give two codes, and the codes of the keys a
// device names rather than types.
#pragma once

#include <cstdint>
#include <string_view>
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

// The keys without a character, by the names the UI Events standard gives them (a browser's
// KeyboardEvent.key), with the code they give, or 0 and the scan code that follows it. Every
// device that names its keys maps its own names to these, so all give the same codes.
struct NamedKey {
  std::string_view name;
  uint8_t code;
  uint8_t scan;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", Enter, 0},      {"Escape", Escape, 0},   {"Backspace", Backspace, 0},
    {"Tab", Tab, 0},          {"F1", 0, F1},           {"F2", 0, F1 + 1},
    {"F3", 0, F1 + 2},        {"F4", 0, F1 + 3},       {"F5", 0, F1 + 4},
    {"F6", 0, F1 + 5},        {"F7", 0, F1 + 6},       {"F8", 0, F1 + 7},
    {"F9", 0, F1 + 8},        {"F10", 0, F1 + 9},      {"F11", 0, F11},
    {"F12", 0, F12},          {"Home", 0, Home},       {"ArrowUp", 0, Up},
    {"PageUp", 0, PageUp},    {"ArrowLeft", 0, Left},  {"ArrowRight", 0, Right},
    {"End", 0, End},          {"ArrowDown", 0, Down},  {"PageDown", 0, PageDown},
    {"Insert", 0, Insert},    {"Delete", 0, Delete},
};

// Appends the codes of the key of that name; false, with nothing appended, for a name that
// is none of them.
inline bool AppendNamedKeyCodes(std::string_view name, std::vector<uint8_t>& codes) {
  for (const NamedKey& key : NamedKeys) {
    if (key.name != name) continue;
    codes.push_back(key.code);
    if (key.code == 0) codes.push_back(key.scan);
    return true;
  }
  return false;
}

}  // namespace graphics::pc_keys
