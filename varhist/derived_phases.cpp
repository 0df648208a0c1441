// The exponential, Erlang and hyperexponential phases, each ending with its chart.
#include "varhist/derived_phases.h"

#include "runtime/extended_math.h"
#include "varhist/bin_sample.h"
#include "varhist/draw_chart.h"
#include "varhist/wait_key.h"

namespace varhist {
namespace {

// Constants in the widths they are kept in: 32-bit floats, and extended ones.
constexpr float ExponentialRate = 0.5f;
constexpr float ErlangRate = 50000.0f;
constexpr Extended ErlangNumerator = runtime::Ratio(83, 1000);
constexpr Extended HyperBaseRate = runtime::Ratio(3, 100);
constexpr Extended BranchRoot = runtime::Ratio(15, 100);
constexpr float Half = 0.5f;
constexpr float Two = 2.0f;
constexpr float One = 1.0f;
constexpr float Zero = 0.0f;
constexpr float BinsPerRange = 50.0f;

// A sample equal to MaxSample leaves it unchanged.
void UpdateMaxSample(VarhistState& state, float sample) {
  if (sample > state.MaxSample) state.MaxSample = sample;
}

// Steps 4 to 6 of every derived phase: the bin width, the counts, the chart, the key.
void FinishPhase(VarhistState& state, StepServices& services) {
  state.BinWidth = Extended(state.MaxSample) / Extended(BinsPerRange);
  BuildHistogram(state, state.DerivedSamples);
  DrawChart(state, services.graph);
  WaitKey(services.keyboard);
}

}  // namespace

void DeriveExponential(VarhistState& state, StepServices& services) {
  state.PhaseParameter = ExponentialRate;
  state.MaxSample = Zero;
  for (int16_t i = 1; i <= SampleCount; ++i) {
    Extended u = state.UniformSamples[i];
    state.DerivedSamples[i] = static_cast<float>(-runtime::Ln(u) / Extended(state.PhaseParameter));
    UpdateMaxSample(state, state.DerivedSamples[i]);
  }
  FinishPhase(state, services);
}

void DeriveErlang(VarhistState& state, StepServices& services) {
  state.PhaseParameter = ErlangRate;
  state.MaxSample = Zero;
  for (int16_t i = 1; i <= SampleCount; ++i) {
    // A sample's draws are all taken before its logarithms: with every argument known early,
    // the processor learns which form each logarithm takes without waiting for the one before.
    Extended draws[ErlangOrder];  // at full precision, not rounded to a float
    for (Extended& r : draws) r = services.generator.Draw();
    state.ErlangSum = Zero;
    for (Extended r : draws) state.ErlangSum = runtime::Ln(r) + Extended(state.ErlangSum);
    Extended scale = -(ErlangNumerator / Extended(state.PhaseParameter));
    state.DerivedSamples[i] = static_cast<float>(scale * Extended(state.ErlangSum));
    UpdateMaxSample(state, state.DerivedSamples[i]);
  }
  FinishPhase(state, services);
}

void DeriveHyperexponential(VarhistState& state, StepServices& services) {
  state.PhaseParameter = HyperBaseRate;
  state.BranchProbability = Extended(Half) - runtime::Sqrt(BranchRoot);
  state.BranchRate1 =
      (Extended(Two) * Extended(state.BranchProbability)) * Extended(state.PhaseParameter);
  state.BranchRate2 = ((Extended(One) - Extended(state.BranchProbability)) * Extended(Two)) *
                      Extended(state.PhaseParameter);
  state.MaxSample = Zero;
  for (int16_t i = 1; i <= SampleCount; ++i) {
    float u = state.UniformSamples[i];
    // The one stored sample both picks the branch and enters the logarithm.
    double rate = Extended(u) < Extended(state.BranchProbability) ? state.BranchRate1
                                                                  : state.BranchRate2;
    Extended mean = -(Extended(One) / Extended(rate));
    state.DerivedSamples[i] = static_cast<float>(mean * runtime::Ln(Extended(u)));
    UpdateMaxSample(state, state.DerivedSamples[i]);
  }
  FinishPhase(state, services);
}

}  // namespace varhist
