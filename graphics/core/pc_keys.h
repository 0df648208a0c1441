// The PC key codes that every device gives: the characters with codes of their own, and
// the scan codes that follow a 0 for the keys that give two codes.
#pragma once

#include <cstdint>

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

}  // namespace graphics::pc_keys
