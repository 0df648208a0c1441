// Where a frame goes on a terminal screen, as a pixel image or in symbols, and how large.
// Pure arithmetic on the terminal's size; cannot learn whether the terminal's cells are what
// it tells: a window size that includes a border gives cells slightly too large.
#include "graphics/devices/terminal/terminal_placement.h"

#include <algorithm>
#include <cstdint>

#include "graphics/devices/terminal/sixel.h"

namespace graphics {
namespace {

// A cell's pixels when the terminal does not tell its window's pixels.
constexpr int GuessedCellWidth = 8, GuessedCellHeight = 16;
constexpr int64_t BandHeight = SixelBandHeight;

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The cells that `pixels` cover where `cells` cells span `span` pixels: the cells need not
// be whole pixels wide.
int CellsCovering(int64_t pixels, int cells, int64_t span) {
  return static_cast<int>(CeilDiv(pixels * cells, span));
}

// The pixels behind the cells, as told or guessed.
struct Span {
  int64_t width, height;
};

Span WindowPixels(TerminalGeometry terminal) {
  if (terminal.pixel_width > 0 && terminal.pixel_height > 0) {
    return {terminal.pixel_width, terminal.pixel_height};
  }
  return {int64_t{terminal.columns} * GuessedCellWidth, int64_t{terminal.rows} * GuessedCellHeight};
}

// The frame in the area: enlarged by the largest whole factor, or shrunk with its shape kept
// when even its own size does not fit.
TerminalPlacement Fit(Span area, PixelSize frame) {
  int64_t scale = std::min(area.width / frame.width, area.height / frame.height);
  int64_t width = frame.width * scale, height = frame.height * scale;
  if (scale < 1 && area.width * frame.height <= area.height * frame.width) {
    width = area.width;
    height = area.width * frame.height / frame.width;
  } else if (scale < 1) {
    height = area.height;
    width = area.height * frame.width / frame.height;
  }
  if (width < 1 || height < 1) return {};
  TerminalPlacement place{};
  place.scale = static_cast<int>(scale);
  place.width = static_cast<int>(width);
  place.height = static_cast<int>(height);
  return place;
}

}  // namespace

PixelSize CellPixels(TerminalGeometry terminal) {
  if (terminal.pixel_width > 0 && terminal.pixel_height > 0) {
    return {std::max(terminal.pixel_width / terminal.columns, 1),
            std::max(terminal.pixel_height / terminal.rows, 1)};
  }
  return {GuessedCellWidth, GuessedCellHeight};
}

TerminalPlacement PlaceImage(TerminalGeometry terminal, PixelSize limit, PixelSize frame) {
  // An image that reaches the last row scrolls the screen.
  int usable_rows = terminal.rows - 1;
  if (terminal.columns < 1 || usable_rows < 1) return {};
  Span window = WindowPixels(terminal);
  Span area = {std::min<int64_t>(window.width, limit.width),
               std::min<int64_t>(window.height * usable_rows / terminal.rows, limit.height)};
  // Whole sixel bands, so that a sixel image's height rounded up to six fits too.
  area.height = area.height / BandHeight * BandHeight;
  TerminalPlacement place = Fit(area, frame);
  if (place.width == 0) return {};
  place.columns = CellsCovering(place.width, terminal.columns, window.width);
  place.rows = CellsCovering(place.height, terminal.rows, window.height);
  int band_rows = CellsCovering(CeilDiv(place.height, BandHeight) * BandHeight, terminal.rows,
                                window.height);
  place.column = (terminal.columns - place.columns) / 2;
  place.row = (usable_rows - band_rows) / 2;
  return place;
}

TerminalPlacement PlaceSymbols(TerminalGeometry terminal, PixelSize frame) {
  if (terminal.columns < 1 || terminal.rows < 1) return {};
  Span window = WindowPixels(terminal);
  int64_t width = window.width, height = window.width * frame.height / frame.width;
  if (height > window.height) {
    height = window.height;
    width = window.height * frame.width / frame.height;
  }
  // At most one cell a frame pixel: more cells show nothing more, and cost chafa time and
  // memory by the cell.
  int64_t most_width = int64_t{frame.width} * window.width / terminal.columns;
  int64_t most_height = int64_t{frame.height} * window.height / terminal.rows;
  if (width > most_width) {
    height = height * most_width / width;
    width = most_width;
  }
  if (height > most_height) {
    width = width * most_height / height;
    height = most_height;
  }
  TerminalPlacement place{};
  // Rounded to the nearest cell: symbols show detail finer than a cell anyway.
  place.columns = static_cast<int>(
      std::clamp<int64_t>((2 * width * terminal.columns + window.width) / (2 * window.width), 1,
                          terminal.columns));
  place.rows = static_cast<int>(std::clamp<int64_t>(
      (2 * height * terminal.rows + window.height) / (2 * window.height), 1, terminal.rows));
  place.column = (terminal.columns - place.columns) / 2;
  place.row = (terminal.rows - place.rows) / 2;
  return place;
}

}  // namespace graphics
