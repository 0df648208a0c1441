// The PC codes of the keys a browser names, as the window and the terminal give them.
#include "graphics/devices/canvas/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* name;
  bool ctrl;
  std::vector<uint8_t> codes;
};

const KeyCase Cases[] = {
    {"Enter", false, {13}},
    {"Enter", true, {13}},
    {"Escape", false, {27}},
    {"Backspace", false, {8}},
    {"Tab", false, {9}},
    {"F1", false, {0, 59}},
    {"F10", false, {0, 68}},
    {"F11", false, {0, 133}},
    {"F12", false, {0, 134}},
    {"Home", false, {0, 71}},
    {"ArrowUp", false, {0, 72}},
    {"PageUp", false, {0, 73}},
    {"ArrowLeft", false, {0, 75}},
    {"ArrowRight", false, {0, 77}},
    {"End", false, {0, 79}},
    {"ArrowDown", false, {0, 80}},
    {"PageDown", false, {0, 81}},
    {"Insert", false, {0, 82}},
    {"Delete", false, {0, 83}},
    {"a", false, {'a'}},
    {"A", false, {'A'}},
    {" ", false, {' '}},
    {"1", true, {'1'}},
    {"c", true, {3}},   // the break
    {"C", true, {3}},   // with Shift too
    {"z", true, {26}},
    {"[", true, {'['}},
    {"\xC3\xA9", false, {0xE9}},      // é, below 256
    {"\xE2\x82\xAC", false, {'?'}},   // €
    {"\xF0\x9F\x98\x80", false, {'?'}},
    {"Shift", false, {}},
    {"Control", true, {}},
    {"Dead", false, {}},
    {"Unidentified", false, {}},
    {"", false, {}},
    {"\xC3", false, {}},  // a lead byte alone is no character
};

TEST(BrowserKeysTest, EveryKeyGivesTheCodesOfTheWindowAndTheTerminal) {
  for (const KeyCase& c : Cases) {
    std::vector<uint8_t> codes{42};  // codes already waiting stay
    graphics::AddCodesOfKey(c.name, c.ctrl, codes);
    std::vector<uint8_t> expected{42};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(codes, expected) << '"' << c.name << '"' << (c.ctrl ? " with Ctrl" : "");
  }
}

}  // namespace
