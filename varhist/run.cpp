// The run of varhist: graphics on, the four phases with a chart and a key each, graphics off.
#include "varhist/run.h"

#include "varhist/derived_phases.h"
#include "varhist/draw_chart.h"
#include "varhist/fill_uniform.h"
#include "varhist/wait_key.h"

namespace varhist {

void RunVarhist(VarhistState& state, Platform& platform) {
  for (int16_t i = 1; i <= SampleCount; ++i) state.UniformSamples[i] = 0;
  for (int16_t bin = 1; bin <= BinCount; ++bin) state.Histogram[bin] = 0;
  // Whether graphics started is not examined: the first chart stops the run if not.
  state.GraphDriver = 0;
  platform.graph.InitGraph(state.GraphDriver, state.GraphMode, "");
  platform.keyboard.ClearScreen();

  FillUniform(state, platform.generator);
  DrawChart(state, platform.graph);
  WaitKey(platform.keyboard);
  DeriveExponential(state, platform);
  DeriveErlang(state, platform);
  DeriveHyperexponential(state, platform);

  platform.graph.CloseGraph();
}

}  // namespace varhist
