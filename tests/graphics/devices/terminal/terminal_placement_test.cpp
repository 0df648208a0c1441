// Terminal placement: the scale, the shrunk size, the cells and the centre, as one table.
#include <array>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

#include "graphics/devices/terminal/terminal_placement.h"

namespace {

using graphics::CellPixels;
using graphics::PixelSize;
using graphics::PlaceImage;
using graphics::PlaceSymbols;
using graphics::TerminalGeometry;
using graphics::TerminalPlacement;

// Checks how a 640 x 480 frame, and one of 640 x 481, is fitted and centred on terminals of many
// sizes. PlaceImage is given the terminal, a pixel limit and the frame, and its whole result is
// compared; for each image placed, the test then works out independently that it stays within the
// columns and above the last row. PlaceSymbols draws in character cells instead and may use every
// row. CellPixels gives the size of one cell, guessed as 8 x 16 unless both pixel sizes are known.
constexpr PixelSize Chart = {640, 480};
// So large that the terminal's own size decides.
constexpr PixelSize NoLimit = {INT_MAX, INT_MAX};
constexpr PixelSize Xterm = {1000, 1000};

struct Case {
  const char* name;
  TerminalGeometry terminal;
  PixelSize limit;
  PixelSize frame;
  // Scale 0 marks an image shrunk below the frame's size, and all zeros mean there is no room for
  // one.
  TerminalPlacement expected;  // scale, width, height, columns, rows, column, row
};

// The first row traced: cells are 7 x 15, and the 23 rows above the last hold 345 pixels. The
// greatest multiple of six within that is 342, which makes the width 456. That takes 66 columns
// and 23 rows, rounded up, and (80 - 66) / 2 puts it at column 7.
const Case Cases[] = {
    {"kitty 80 x 24 of 7 x 15 shrinks", {80, 24, 560, 360}, NoLimit, Chart,
     {0, 456, 342, 66, 23, 7, 0}},
    {"kitty 80 x 24 of 8 x 17 shrinks", {80, 24, 640, 408}, NoLimit, Chart,
     {0, 520, 390, 65, 23, 7, 0}},
    {"kitty 160 x 50 of 8 x 17", {160, 50, 1280, 850}, NoLimit, Chart,
     {1, 640, 480, 80, 29, 40, 10}},
    {"full screen of 8 x 17", {240, 63, 1920, 1071}, NoLimit, Chart,
     {2, 1280, 960, 160, 57, 40, 2}},
    {"full screen, cells not whole pixels", {237, 61, 1920, 1080}, NoLimit, Chart,
     {2, 1280, 960, 158, 55, 39, 2}},
    {"xterm 600 x 399, cells 19 high", {100, 21, 600, 399}, Xterm, Chart,
     {0, 504, 378, 84, 20, 8, 0}},
    {"xterm's limit keeps scale 1", {200, 60, 1600, 1200}, Xterm, Chart,
     {1, 640, 480, 80, 24, 60, 17}},
    {"a limit below the frame shrinks it", {200, 60, 1600, 1200}, {500, 500}, Chart,
     {0, 500, 375, 63, 19, 68, 20}},
    {"pixels unknown: 8 x 16 cells", {10, 3, 0, 0}, NoLimit, Chart,
     {0, 40, 30, 5, 2, 2, 0}},
    {"only the width known: both guessed", {80, 24, 640, 0}, NoLimit, Chart,
     {0, 488, 366, 61, 23, 9, 0}},
    {"one cell above the last row", {1, 2, 0, 0}, NoLimit, Chart,
     {0, 8, 6, 1, 1, 0, 0}},
    {"cells of one pixel", {80, 24, 80, 24}, NoLimit, Chart,
     {0, 24, 18, 24, 18, 28, 2}},
    {"huge, within xterm's limit", {30000, 30000, 65535, 65535}, Xterm, Chart,
     {1, 640, 480, 293, 220, 14853, 14889}},
    {"huge without a limit", {30000, 30000, 65535, 65535}, NoLimit, Chart,
     {102, 65280, 48960, 29884, 22413, 58, 3793}},
    {"most cells, pixels unknown", {65535, 65535, 0, 0}, Xterm, Chart,
     {1, 640, 480, 80, 30, 32727, 32752}},
    // 481 rows end on row 22 of 22-pixel cells, their six-row bands on row 23.
    {"centred on the bands of six", {100, 29, 800, 638}, NoLimit, {640, 481},
     {1, 640, 481, 80, 22, 10, 2}},
    {"a single row has no room", {80, 1, 640, 17}, NoLimit, Chart, {}},
    {"no cells", {0, 0, 0, 0}, NoLimit, Chart, {}},
    {"not six pixel rows above the last", {80, 24, 80, 6}, NoLimit, Chart, {}},
};

// Puts the fields in the order of the table, in a form that gtest can compare and print.
std::array<int, 7> Fields(const TerminalPlacement& p) {
  return {p.scale, p.width, p.height, p.columns, p.rows, p.column, p.row};
}

TEST(TerminalPlacementTest, ScaleSizeCellsAndPlaceForEachTerminal) {
  for (const Case& c : Cases) {
    TerminalPlacement place = PlaceImage(c.terminal, c.limit, c.frame);
    EXPECT_EQ(Fields(place), Fields(c.expected)) << c.name;
    if (place.width == 0) continue;
    // The image's six-row bands end above the last row: in pixels times rows, so that cells
    // of fractional height stay exact.
    bool known = c.terminal.pixel_width > 0 && c.terminal.pixel_height > 0;
    // 64 bits are needed: 65535 pixels times 65534 rows is beyond a 32-bit int.
    int64_t span = known ? c.terminal.pixel_height : int64_t{c.terminal.rows} * 16;
    // The height is rounded up to whole bands, so 481 becomes 486. For the first row, 0 x 360 +
    // 342 x 24 is 8208, within 360 x 23 = 8280.
    int64_t bands_bottom = int64_t{place.row} * span + (place.height + 5) / 6 * 6 * c.terminal.rows;
    EXPECT_LE(bands_bottom, span * (c.terminal.rows - 1)) << c.name;
    EXPECT_LE(place.column + place.columns, c.terminal.columns) << c.name;
  }
}

struct SymbolsCase {
  const char* name;
  TerminalGeometry terminal;
  std::array<int, 4> expected;  // columns, rows, column, row
};

// In the second row 60 x 20 cells are 480 x 320 pixels. A height of 320 allows a width of 426,
// which is 53 columns, and (60 - 53) / 2 gives column 3. On very large terminals the count stops
// at one cell a pixel, so the picture covers 640 columns at most.
const SymbolsCase SymbolsCases[] = {
    {"100 x 30, pixels unknown: 10 free on each side", {100, 30, 0, 0}, {80, 30, 10, 0}},
    {"60 x 20: the height decides", {60, 20, 0, 0}, {53, 20, 3, 0}},
    {"wide cells of 10 x 16", {100, 30, 1000, 480}, {64, 30, 18, 0}},
    {"tall and narrow", {40, 50, 320, 800}, {40, 15, 0, 17}},
    {"a single cell", {1, 1, 0, 0}, {1, 1, 0, 0}},
    {"1000 x 800 of 8 x 16: one column a pixel at most", {1000, 800, 8000, 12800},
     {640, 240, 180, 280}},
    {"most cells: one cell a pixel at most", {4000, 4000, 16384, 16384}, {640, 480, 1680, 1760}},
    {"no cells", {0, 0, 0, 0}, {0, 0, 0, 0}},
};

TEST(TerminalPlacementTest, SymbolsCellsAndPlaceForEachTerminal) {
  for (const SymbolsCase& c : SymbolsCases) {
    TerminalPlacement place = PlaceSymbols(c.terminal, Chart);
    EXPECT_EQ((std::array<int, 4>{place.columns, place.rows, place.column, place.row}),
              c.expected)
        << c.name;
  }
}

struct CellCase {
  const char* name;
  TerminalGeometry terminal;
  std::array<int, 2> expected;  // width, height
};

// 1920 / 237 is 8.1 and 1080 / 61 is 17.7, giving 8 x 17. 100 / 4000 would round down to 0, so it
// is raised to 1.
const CellCase CellCases[] = {
    {"told: 8 x 17", {160, 50, 1280, 850}, {8, 17}},
    {"told, not whole pixels: rounded down", {237, 61, 1920, 1080}, {8, 17}},
    {"fewer pixels than cells: one each", {4000, 4000, 100, 100}, {1, 1}},
    {"pixels unknown: guessed", {80, 24, 0, 0}, {8, 16}},
    {"only the width told: guessed", {80, 24, 640, 0}, {8, 16}},
};

TEST(TerminalPlacementTest, CellPixelsToldOrGuessed) {
  for (const CellCase& c : CellCases) {
    PixelSize cell = CellPixels(c.terminal);
    EXPECT_EQ((std::array<int, 2>{cell.width, cell.height}), c.expected) << c.name;
  }
}

}  // namespace
