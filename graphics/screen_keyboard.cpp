// The screen and keyboard facility: clear the screen, test for a key, read a key.
#include "graphics/screen_keyboard.h"

#include "graphics/core/pc_keys.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace graphics {

bool ScreenKeyboard::KeyPressed() {
  graph_.ShowChanges();
  return graph_.ActiveDevice().KeyWaiting();
}

uint8_t ScreenKeyboard::ReadKey() {
  uint8_t code = graph_.ActiveDevice().ReadKey();
  if (code == pc_keys::Break) runtime::Stop(runtime::BreakExitCode, "^C\r\n");
  return code;
}

}  // namespace graphics
