// Draws the histogram as 50 three-dimensional bars inside a frame, over the whole screen.
#include "varhist/draw_chart.h"

#include "runtime/checked_int.h"

namespace varhist {
namespace {

constexpr uint16_t SolidFill = 1;
constexpr uint16_t Background = 0;
constexpr uint16_t BarDepth = 7;

using runtime::CheckedAdd;
using runtime::CheckedMul;
using runtime::CheckedSub;

}  // namespace

void DrawChart(const VarhistState& state, graphics::Graph& graph) {
  int16_t MaxCount = 0;
  for (int16_t i = 1; i <= BinCount; ++i) {
    if (MaxCount < state.Histogram[i]) MaxCount = state.Histogram[i];
  }
  double VerticalScale = Extended(graph.GetMaxY()) / (Extended(MaxCount) * Extended(1.5f));

  graph.SetFillStyle(SolidFill, Background);
  graph.Bar(0, 0, graph.GetMaxX(), graph.GetMaxY());
  auto BarWidth = static_cast<int16_t>(graph.GetMaxX() / BinCount);
  for (int16_t i = 1; i <= BinCount; ++i) {
    int16_t left = CheckedMul<int16_t>(CheckedSub<int16_t>(i, 1), BarWidth);
    int16_t right = CheckedAdd<int16_t>(left, BarWidth);
    int32_t h = runtime::RoundToInt32(Extended(state.Histogram[i]) * Extended(VerticalScale));
    auto top = static_cast<int16_t>(CheckedSub<int32_t>(graph.GetMaxY(), h));
    int16_t bottom = graph.GetMaxY();
    // Colours 1 to 15 in turn, never 0: the background, on which a bar would vanish.
    int16_t colour = CheckedAdd<int16_t>(static_cast<int16_t>(i % 15), 1);
    graph.SetFillStyle(SolidFill, static_cast<uint16_t>(colour));
    graph.Bar3D(left, top, right, bottom, BarDepth, true);
  }
  graph.Rectangle(0, 0, graph.GetMaxX(), graph.GetMaxY());
}

}  // namespace varhist
