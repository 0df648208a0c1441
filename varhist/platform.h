// What the steps of varhist use of the world: the generator, the graphics, the keys.
#pragma once

#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/generator.h"

namespace varhist {

struct Platform {
  runtime::Generator& generator;
  graphics::Graph& graph;
  graphics::ScreenKeyboard& keyboard;
};

}  // namespace varhist
