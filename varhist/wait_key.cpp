// Waits for one key press and leaves no key code waiting.
#include "varhist/wait_key.h"

namespace varhist {

void WaitKey(graphics::ScreenKeyboard& keyboard) {
  while (!keyboard.KeyPressed()) {
  }
  // Every code waiting now goes with the press, both codes of a two-code key included.
  while (keyboard.KeyPressed()) keyboard.ReadKey();
}

}  // namespace varhist
