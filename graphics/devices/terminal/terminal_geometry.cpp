// The terminal's size in cells and pixels, from its driver now and its answers at the start.
#include "graphics/devices/terminal/terminal_geometry.h"

#include <algorithm>

namespace graphics {
namespace {

// Joins the driver's current cell counts with pixels from the terminal's earlier answers or,
// failing those, the driver, then bounds each to its limit; unknown pixels stay 0.
int Clamped(long value, int most) { return static_cast<int>(std::clamp(value, 0L, long{most})); }

}  // namespace

winsize DriverSize(int fd) {
  winsize size{};
  // Zeroed beforehand, so a failed call ends in the defaults below.
  ioctl(fd, TIOCGWINSZ, &size);
  if (size.ws_col == 0) size.ws_col = 80;
  if (size.ws_row == 0) size.ws_row = 24;
  return size;
}

TerminalGeometry Geometry(const TerminalTold& told, const winsize& now) {
  long columns = now.ws_col, rows = now.ws_row;
  long width = now.ws_xpixel, height = now.ws_ypixel;
  const TerminalAnswers& answers = told.answers;
  if (answers.window_width > 0 && answers.window_height > 0 && columns == told.columns &&
      rows == told.rows) {
    width = answers.window_width;
    height = answers.window_height;
  } else if (answers.cell_width > 0 && answers.cell_height > 0) {
    // After a resize the window's told pixels are stale, but the cell size still serves: 100
    // columns of 8 pixels give 800.
    width = columns * answers.cell_width;
    height = rows * answers.cell_height;
  }
  return {Clamped(columns, MostCells), Clamped(rows, MostCells), Clamped(width, MostPixels),
          Clamped(height, MostPixels)};
}

}  // namespace graphics
