// The drawing operations: the state the start leaves, fills and outlines, showing, errors.
#include <gtest/gtest.h>

#include "graphics/devices/none/none.h"
#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "tests/support/graphics_error.h"
#include "tests/support/scripted_device.h"

namespace {

using graphics::Framebuffer;
using testing_support::DeviceLink;
using testing_support::ScriptedDevice;

constexpr uint8_t Black = 0, White = 15;

class GraphTest : public testing::Test {
 protected:
  void Start(int width = 640, int height = 480) {
    // The size must be set before InitGraph, since the screen is made in the size the device has
    // at the start.
    device.size = {width, height};
    int16_t driver = 0, mode = 0;
    graph.InitGraph(driver, mode, "");
  }
  // Valid only between Start and CloseGraph: after closing, graph.Frame() is null and must not be
  // dereferenced.
  const Framebuffer& Frame() { return *graph.Frame(); }
  int Count(uint8_t colour) {
    int count = 0;
    for (int y = 0; y < Frame().Height(); ++y) {
      for (int x = 0; x < Frame().Width(); ++x) count += Frame().At(x, y) == colour;
    }
    return count;
  }

  // Declared before the graph, so destroyed after it: the graph's link refers to this device, and
  // tests still read its record once the graph has closed.
  ScriptedDevice device;
  graphics::Graph graph{[this] { return std::make_unique<DeviceLink>(device); }};
  graphics::ScreenKeyboard keyboard{graph};
};

TEST_F(GraphTest, StartMakesABlackScreenOfTheDeviceSize) {
  Start(800, 600);
  EXPECT_EQ(graph.GetMaxX(), 799);
  EXPECT_EQ(graph.GetMaxY(), 599);
  EXPECT_EQ(Count(Black), 800 * 600);
}

TEST_F(GraphTest, RectangleIsAnOutlineInColourFifteen) {
  Start();
  graph.Rectangle(10, 20, 30, 40);
  // Both ends count: two rows of x 10 to 30 are 21 pixels each, and two columns of y 21 to 39 add
  // 19 each without the corners, 80 in all.
  EXPECT_EQ(Count(White), 2 * 21 + 2 * 19);
  EXPECT_EQ(Frame().At(10, 20), White);
  EXPECT_EQ(Frame().At(30, 40), White);
  EXPECT_EQ(Frame().At(20, 30), Black);
}

TEST_F(GraphTest, BarFillsEdgesIncludedWithoutOutline) {
  Start();
  graph.SetFillStyle(1, 4);
  graph.Bar(10, 20, 30, 40);
  EXPECT_EQ(Count(4), 21 * 21);
  EXPECT_EQ(Frame().At(10, 20), 4);
  EXPECT_EQ(Frame().At(30, 40), 4);
  EXPECT_EQ(Frame().At(31, 40), Black);
}

TEST_F(GraphTest, DrawingIsClippedToTheScreen) {
  Start();
  graph.SetFillStyle(1, 2);
  graph.Bar(-100, -100, 1000, 1000);
  graph.Rectangle(-5, -5, 700, 500);
  // All four sides of the rectangle lie outside 640 x 480, so no outline pixel may replace the
  // bar's colour.
  EXPECT_EQ(Count(2), 640 * 480);
}

TEST_F(GraphTest, Bar3DAddsASideDepthPixelsDeepAndATopOnRequest) {
  for (bool top_flag : {false, true}) {
    Start();
    graph.SetFillStyle(1, 9);
    graph.Bar3D(100, 200, 150, 300, 10, top_flag);
    // The outline takes the edges, which leaves x 101 to 149 and y 201 to 299 for the fill.
    EXPECT_EQ(Count(9), 49 * 99) << "the face inside its outline";
    EXPECT_EQ(Frame().At(100, 250), White);
    EXPECT_EQ(Frame().At(150, 250), White);
    EXPECT_EQ(Frame().At(160, 250), White) << "the side's back edge";
    EXPECT_EQ(Frame().At(155, 250), Black) << "the side is not filled";
    EXPECT_EQ(Frame().At(161, 250), Black);
    int above = 0;
    for (int y = 0; y < 200; ++y) {
      // Only x strictly between the face's upright edges is searched, so the side's own lines,
      // from x = 150 on, cannot pass for a top.
      for (int x = 101; x < 150; ++x) above += Frame().At(x, y) == White;
    }
    EXPECT_EQ(above > 0, top_flag);
  }
}

TEST_F(GraphTest, ShowsTheFrameOnlyWhenDrawingChangedIt) {
  Start();
  device.keys = {'a', 'b', 'c'};
  keyboard.KeyPressed();
  keyboard.KeyPressed();
  // The first KeyPressed shows the frame made by the start; the second finds nothing new drawn.
  EXPECT_EQ(device.shown, 1);
  graph.Rectangle(0, 0, 5, 5);
  keyboard.ReadKey();
  // With a key already waiting, ReadKey returns it without showing the new rectangle; the next
  // KeyPressed does that.
  EXPECT_EQ(device.shown, 1);
  keyboard.KeyPressed();
  EXPECT_EQ(device.shown, 2);
  EXPECT_EQ(device.last_frame->At(5, 5), White);
}

TEST_F(GraphTest, CloseGraphClosesTheDeviceAndEndsGraphics) {
  Start();
  graph.CloseGraph();
  EXPECT_TRUE(device.closed);
  EXPECT_EQ(graph.GetMaxX(), 0);
  EXPECT_EQ(graph.Frame(), nullptr);
}

TEST(GraphDeathTest, WithoutStartTheFirstFillStyleStopsWithTheErrorLine) {
  graphics::Graph graph{graphics::OpenNoDevice};
  graphics::ScreenKeyboard keyboard{graph};
  int16_t driver = 0, mode = 0;
  graph.InitGraph(driver, mode, "");  // a device without a screen: the start fails
  EXPECT_EQ(graph.GetMaxX(), 0);
  EXPECT_EQ(graph.GetMaxY(), 0);
  EXPECT_FALSE(keyboard.KeyPressed());
  // EXPECT_EXIT runs the block in a child process and matches only its standard error, so standard
  // output is sent there first. Eq wants the whole text to be the error line, with nothing before
  // or after it.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        graph.SetFillStyle(1, 0);
      },
      testing::ExitedWithCode(1), testing::Eq(testing_support::GraphicsErrorLine));
}

}  // namespace
