// The run of varhist: graphics on, the four phases with a chart and a key each, graphics off.
#include "varhist/run.h"

#include "varhist/derived_phases.h"
#include "varhist/draw_chart.h"
#include "varhist/fill_uniform.h"
#include "varhist/wait_key.h"

namespace varhist {

void RunVarhist(VarhistState& state, StepServices& services) {
  for (int16_t i = 1; i <= SampleCount; ++i) state.UniformSamples[i] = 0;
  for (int16_t bin = 1; bin <= BinCount; ++bin) state.Histogram[bin] = 0;
  // Whether graphics started is not examined: the first chart stops the run if not.
  state.GraphDriver = 0;
  services.graph.InitGraph(state.GraphDriver, state.GraphMode, "");
  services.keyboard.ClearScreen();

  FillUniform(state, services.generator);
  DrawChart(state, services.graph);
  WaitKey(services.keyboard);
  DeriveExponential(state, services);
  DeriveErlang(state, services);
  DeriveHyperexponential(state, services);

  services.graph.CloseGraph();
}

}  // namespace varhist
