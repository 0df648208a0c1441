// The chart in pixels: bar widths and places, heights, colours, overlaps and the frame.
#include <gtest/gtest.h>

#include "runtime/exit_codes.h"
#include "runtime/float_faults.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/draw_chart.h"

namespace {

using testing_support::VarhistRig;

constexpr uint8_t Black = 0, White = 15;

// Bar colours by bar number, 1 to 50, as the chart's colour table lists them.
constexpr uint8_t BarColours[51] = {
    0,  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1,  // bars 1-15
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1,      // bars 16-30
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1,      // bars 31-45
    2, 3, 4, 5, 6};                                         // bars 46-50

class DrawChartTest : public testing::Test {
 protected:
  // Draws the chart of `counts` (bins from 1) on a screen of the given size.
  const graphics::Framebuffer& Draw(std::initializer_list<std::pair<int, int16_t>> counts,
                                    int width = 640, int height = 480) {
    rig.device.size = {width, height};
    rig.StartGraphics();
    for (auto [bin, count] : counts) rig.state.Histogram[static_cast<int16_t>(bin)] = count;
    varhist::DrawChart(rig.state, rig.graph);
    return *rig.graph.Frame();
  }
  // Every bin holding `count`.
  const graphics::Framebuffer& DrawEven(int16_t count, int width = 640, int height = 480) {
    for (int16_t bin = 1; bin <= 50; ++bin) rig.state.Histogram[bin] = count;
    return Draw({}, width, height);
  }

  VarhistRig rig;
};

// The bars share the screen's width, their outlines on every bar_width-th pixel; the fullest
// bar rises two thirds of the screen's height, its top on `top`.
TEST_F(DrawChartTest, BarsSideBySideAsWideAsTheScreenAllows) {
  struct Case {
    const char* name;
    int width, height;
    int bar_width, row, top;
  };
  const Case cases[] = {
      {"640 x 480: bars 12 wide, ending at 600", 640, 480, 12, 400, 160},
      // 599 / 1.5 = 399.33, rounded to 399 pixels.
      {"800 x 600: bars 15 wide, ending at 750", 800, 600, 15, 500, 200},
  };
  for (const Case& c : cases) {
    rig.state = {};
    const graphics::Framebuffer& frame = DrawEven(10, c.width, c.height);
    for (int x = 0; x <= 50 * c.bar_width; ++x) {
      uint8_t expected = x % c.bar_width == 0 ? White : BarColours[x / c.bar_width + 1];
      ASSERT_EQ(frame.At(x, c.row), expected) << c.name << ", x = " << x;
    }
    for (int x = 50 * c.bar_width + 8; x < c.width - 1; ++x) {
      EXPECT_EQ(frame.At(x, c.row), Black) << c.name << ", x = " << x;
    }
    EXPECT_EQ(frame.At(7, c.top - 1), Black) << c.name;
    EXPECT_EQ(frame.At(7, c.top), White) << c.name;
    EXPECT_EQ(frame.At(7, c.top + 1), BarColours[1]) << c.name;
  }
}

TEST_F(DrawChartTest, FullestBarTopsAtOneSixtyWhateverTheCount) {
  for (int16_t max_count : {1, 3, 1000, 5000}) {

    rig.state = {};
    const graphics::Framebuffer& frame = Draw({{7, max_count}, {30, max_count}, {8, 0}});
    for (int x : {12 * 6 + 6, 12 * 29 + 6}) {
      EXPECT_EQ(frame.At(x, 159), Black) << max_count;
      EXPECT_EQ(frame.At(x, 160), White) << max_count;
      EXPECT_EQ(frame.At(x, 161), BarColours[x / 12 + 1]) << max_count;
      EXPECT_EQ(frame.At(x, 478), BarColours[x / 12 + 1]) << max_count;
    }
  }
}

TEST_F(DrawChartTest, BarHeightRoundsTiesToEven) {
  // 480 lines below the top: 128 samples rise 320 pixels, 1 rises 2.5 and 3 rise 7.5.
  const graphics::Framebuffer& frame = Draw({{1, 128}, {2, 1}, {3, 3}}, 640, 481);
  EXPECT_EQ(frame.At(18, 477), Black);
  EXPECT_EQ(frame.At(18, 478), White);  // 2.5 rounds to 2
  EXPECT_EQ(frame.At(18, 479), BarColours[2]);
  EXPECT_EQ(frame.At(30, 471), Black);
  EXPECT_EQ(frame.At(30, 472), White);  // 7.5 rounds to 8
  EXPECT_EQ(frame.At(30, 473), BarColours[3]);
}

TEST_F(DrawChartTest, EmptyBinIsABarOnTheBottomLine) {
  const graphics::Framebuffer& frame = Draw({{1, 5}});
  int left = 12 * 9, right = left + 12;  // bar 10, between empty neighbours
  for (int x = left; x <= right; ++x) EXPECT_EQ(frame.At(x, 479), White) << x;
  for (int x = left; x <= right + 7; ++x) {
    for (int y = 1; y < 470; ++y) ASSERT_EQ(frame.At(x, y), Black) << x << "," << y;
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_NE(frame.At(x, y), BarColours[10]);
  }
}

TEST_F(DrawChartTest, RightNeighbourFaceCoversTheSideOnIt) {
  // Bar 20 is taller than bar 21; its side lies on bar 21's face, which is drawn later.
  const graphics::Framebuffer& frame = Draw({{20, 100}, {21, 50}});
  int shared = 12 * 20;
  int top21 = 479 - 160;  // half the fullest bar's 319 pixels, rounded to even
  EXPECT_EQ(frame.At(shared, 470), White);
  for (int x = shared + 1; x < shared + 12; ++x) {
    EXPECT_EQ(frame.At(x, 470), BarColours[21]) << x;
    EXPECT_EQ(frame.At(x, top21 + 1), BarColours[21]) << x;
  }
  // Above bar 21 the side of bar 20 shows in outline: its back edge, an empty inside.
  EXPECT_EQ(frame.At(shared + 7, top21 - 20), White);
  EXPECT_EQ(frame.At(shared + 3, top21 - 20), Black);
}

TEST_F(DrawChartTest, FrameOutlinesTheWholeScreen) {
  const graphics::Framebuffer& frame = Draw({{25, 1}});
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(frame.At(x, 0), White);
    EXPECT_EQ(frame.At(x, 479), White);
  }
  for (int y = 0; y < 480; ++y) {
    EXPECT_EQ(frame.At(0, y), White);
    EXPECT_EQ(frame.At(639, y), White);
  }
}

TEST(DrawChartDeathTest, AllZeroHistogramIsADivisionByZero) {
  VarhistRig rig;
  rig.StartGraphics();
  EXPECT_EXIT(
      {
        testing_support::StandardOutputToError();
        runtime::TrapFloatFaults();
        varhist::DrawChart(rig.state, rig.graph);
      },
      testing::ExitedWithCode(runtime::FloatDivisionByZero),
      "^" + testing_support::RuntimeErrorLine(runtime::FloatDivisionByZero) + "$");
}

}  // namespace
