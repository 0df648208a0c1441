// Waits for one key press and leaves no key code waiting.
#pragma once

#include "graphics/screen_keyboard.h"

namespace varhist {

void WaitKey(graphics::ScreenKeyboard& keyboard);

}  // namespace varhist
