// The services the steps of varhist call: the generator, the graphics, the screen and keys.
#pragma once

#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/generator.h"

namespace varhist {

struct StepServices {
  runtime::Generator& generator;
  graphics::Graph& graph;
  graphics::ScreenKeyboard& keyboard;
};

}  // namespace varhist
