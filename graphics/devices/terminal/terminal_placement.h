// Where a frame goes on a terminal screen, as a pixel image or in symbols, and how large.
#pragma once

namespace graphics {

// The terminal as its window-size query tells it; pixels 0 where it does not know them.
struct TerminalGeometry {
  int columns, rows;
  int pixel_width, pixel_height;
};

struct PixelSize {
  int width, height;
};

struct TerminalPlacement {
  int scale;          // the whole enlargement; 0 when the frame must shrink to width x height
  int width, height;  // the image in pixels
  int columns, rows;  // the cells it covers, rounded up
  int column, row;    // its top left cell, from 0
};

// One cell's pixels: the window's shared out among the cells (at least one each), or a
// guess of 8 x 16 when the terminal does not tell its window's pixels.
PixelSize CellPixels(TerminalGeometry terminal);

// The frame at the largest whole scale that fits the window and `limit` (the largest image
// the terminal takes), or shrunk with its shape kept when even its own size does not fit;
// centred. The image keeps off the last row, even with its height rounded up to whole bands
// of six rows as sixel terminals draw them, so that showing it never scrolls the screen.
// All zero when there is no room for a picture.
TerminalPlacement PlaceImage(TerminalGeometry terminal, PixelSize limit, PixelSize frame);

// The cells that show the frame in symbols: its shape on the cells' pixels, rounded to the
// nearest cell, as large as the whole screen allows (each row is placed by the cursor, so
// the last row scrolls nothing) up to one cell a frame pixel; centred. Only columns, rows,
// column and row are set.
TerminalPlacement PlaceSymbols(TerminalGeometry terminal, PixelSize frame);

}  // namespace graphics
