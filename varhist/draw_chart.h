// Draws the histogram as 50 three-dimensional bars inside a frame, over the whole screen.
#pragma once

#include "graphics/graph.h"
#include "varhist/stores.h"

namespace varhist {

// The fullest bin rises to two thirds of the screen height. An all-zero histogram has no
// scale and stops with the division-by-zero error.
void DrawChart(const VarhistState& state, graphics::Graph& graph);

}  // namespace varhist
