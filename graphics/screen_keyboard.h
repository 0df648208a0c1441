// The screen and keyboard facility: clear the screen, test for a key, read a key.
#pragma once

#include <cstdint>

#include "graphics/graph.h"

namespace graphics {

// Keys come from the device that the graphics start opened.
class ScreenKeyboard {
 public:
  explicit ScreenKeyboard(Graph& graph) : graph_(graph) {}

  void ClearScreen() { graph_.Clear(); }
  // True while a key code waits; shows what has been drawn first, so that the user sees
  // the screen the program waits on.
  bool KeyPressed();
  // One key code; a two-code key gives 0, then its scan code. The break key (code 3)
  // writes "^C" and ends the program with exit code 255.
  uint8_t ReadKey();

 private:
  Graph& graph_;
};

}  // namespace graphics
