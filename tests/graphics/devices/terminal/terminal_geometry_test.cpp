// The terminal's geometry: the driver's size with the 80 x 24 fallback, and the terminal's own
// answers beating the driver's pixels, all within the most there is.
#include "graphics/devices/terminal/terminal_geometry.h"

#include <array>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace graphics {
namespace {

// Checks two steps in working out a terminal's size: reading it from a terminal driver, and
// merging it with what the terminal itself answered. The first test opens a pseudo-terminal
// because DriverSize asks a file descriptor; the second hands plain values to Geometry. A winsize
// lists rows before columns while the expected arrays put columns first, so a set {50, 160, ...}
// is expected as {160, 50, ...}.
TEST(TerminalGeometryTest, DriverSizeIsTheTerminalsOrEightyByTwentyFour) {
  struct Case {
    const char* name;
    winsize set;
    std::array<int, 4> expected;  // columns, rows, pixel width, pixel height
  } cases[] = {
      {"told in full", {50, 160, 1280, 850}, {160, 50, 1280, 850}},
      {"no size told", {0, 0, 0, 0}, {80, 24, 0, 0}},
      {"only the rows told", {30, 0, 0, 0}, {80, 30, 0, 0}},
  };
  for (const Case& c : cases) {
    int master, slave;
    winsize set = c.set;
    // The size is set as the pair is opened, so the slave already has it when DriverSize asks.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &set), 0);
    winsize size = DriverSize(slave);
    EXPECT_EQ((std::array<int, 4>{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel}),
              c.expected)
        << c.name;
    close(master);
    close(slave);
  }
}

struct GeometryCase {
  const char* name;
  TerminalAnswers answers;
  // The size in cells that goes with the answers; the window's pixels count only while `now` still
  // has the same size.
  int told_columns, told_rows;
  winsize now;
  std::array<int, 4> expected;  // columns, rows, pixel width, pixel height
};

// A zero stands for a size the terminal did not tell.
TerminalAnswers Sizes(int cell_width, int cell_height, int window_width, int window_height) {
  TerminalAnswers answers;
  answers.answered = true;
  answers.cell_width = cell_width;
  answers.cell_height = cell_height;
  answers.window_width = window_width;
  answers.window_height = window_height;
  return answers;
}

TEST(TerminalGeometryTest, AnswersBeatTheDriversPixelsWithinTheMost) {
  // After the resize, 100 x 30 cells of 8 x 17 give 800 x 510, and both the old window size and
  // the driver's 640 x 480 are passed over. In the last row 60000 cells are cut to 4000; 4000 x 9
  // is 36000 and 4000 x 19 is 76000, so both are cut to 16384.
  const GeometryCase cases[] = {
      {"the window's pixels while the size is unchanged", Sizes(8, 17, 1270, 845), 160, 50,
       {50, 160, 640, 480}, {160, 50, 1270, 845}},
      {"resized: the cells times the cell size", Sizes(8, 17, 1270, 845), 160, 50,
       {30, 100, 640, 480}, {100, 30, 800, 510}},
      {"only the cell size told", Sizes(8, 17, 0, 0), 160, 50, {50, 160, 0, 0},
       {160, 50, 1280, 850}},
      {"nothing told: the driver's pixels", TerminalAnswers{}, 80, 24, {24, 80, 640, 384},
       {80, 24, 640, 384}},
      {"nothing anywhere: no pixels", TerminalAnswers{}, 80, 24, {24, 80, 0, 0}, {80, 24, 0, 0}},
      {"beyond the most cells and pixels", Sizes(9, 19, 0, 0), 0, 0, {60000, 60000, 0, 0},
       {4000, 4000, 16384, 16384}},
  };
  for (const GeometryCase& c : cases) {
    TerminalGeometry geometry = Geometry({c.answers, c.told_columns, c.told_rows}, c.now);
    EXPECT_EQ((std::array<int, 4>{geometry.columns, geometry.rows, geometry.pixel_width,
                                  geometry.pixel_height}),
              c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace graphics
