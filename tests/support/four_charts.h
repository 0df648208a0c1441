// The program's four charts, drawn by its own phases on a 640 x 480 screen.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/core/framebuffer.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/derived_phases.h"
#include "varhist/draw_chart.h"
#include "varhist/fill_uniform.h"

namespace testing_support {

// Uniform, exponential, Erlang and hyperexponential, in the order the run shows them.
inline std::vector<graphics::Framebuffer> FourCharts(uint32_t seed = 1) {
  VarhistRig rig(seed);
  rig.device.key_per_show = {13, 13, 13};
  rig.StartGraphics();
  varhist::FillUniform(rig.state, rig.generator);
  varhist::DrawChart(rig.state, rig.graph);
  std::vector<graphics::Framebuffer> charts{*rig.graph.Frame()};
  for (auto phase :
       {varhist::DeriveExponential, varhist::DeriveErlang, varhist::DeriveHyperexponential}) {
    phase(rig.state, rig.services);
    charts.push_back(*rig.device.last_frame);
  }
  return charts;
}

}  // namespace testing_support
