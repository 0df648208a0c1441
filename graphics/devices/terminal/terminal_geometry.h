// The terminal's size in cells and pixels, from its driver now and its answers at the start.
#pragma once

#include <sys/ioctl.h>

#include "graphics/devices/terminal/terminal_placement.h"
#include "graphics/devices/terminal/terminal_probe.h"

namespace graphics {

// No terminal is larger; a size told beyond these is taken as these, so that no drawing
// grows without bound.
inline constexpr int MostCells = 4000;
inline constexpr int MostPixels = 16384;

// What the terminal told when asked at the start, and its size in cells then.
struct TerminalTold {
  TerminalAnswers answers;
  int columns, rows;
};

// The size the terminal driver gives the terminal on `fd`; a terminal that tells no size
// (some serial lines) is taken as the classic 80 x 24.
winsize DriverSize(int fd);

// The screen in cells and pixels, each within the most there is. The terminal's own answers
// beat the driver's pixels: its window's pixels while the screen has the size it had when
// asked, else its cell size times the cells.
TerminalGeometry Geometry(const TerminalTold& told, const winsize& now);

}  // namespace graphics
