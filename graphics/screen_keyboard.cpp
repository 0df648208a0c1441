// The screen and keyboard facility: clear the screen, test for a key, read a key.
#include "graphics/screen_keyboard.h"

#include "runtime/stop.h"

namespace graphics {
namespace {

constexpr uint8_t BreakKey = 3;

}  // namespace

bool ScreenKeyboard::KeyPressed() {
  Device& keys = Keys();
  graph_.ShowChanges();
  return keys.KeyWaiting();
}

uint8_t ScreenKeyboard::ReadKey() {
  uint8_t code = Keys().ReadKey();
  if (code == BreakKey) runtime::Stop(runtime::BreakExitCode, "^C\r\n");
  return code;
}

Device& ScreenKeyboard::Keys() {
  // The keys arrive through the graphics device; without graphics there is none to ask.
  Device* device = graph_.ActiveDevice();
  if (device == nullptr) GraphicsNotStarted();
  return *device;
}

}  // namespace graphics
