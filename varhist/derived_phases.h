// The exponential, Erlang and hyperexponential phases, each ending with its chart.
#pragma once

#include "varhist/step_services.h"
#include "varhist/stores.h"

namespace varhist {

// Transforms UniformSamples with rate 0.5.
void DeriveExponential(VarhistState& state, StepServices& services);
// 20 fresh draws per sample, Erlang of order 20.
void DeriveErlang(VarhistState& state, StepServices& services);
// Transforms UniformSamples; the sample itself picks one of two branches.
void DeriveHyperexponential(VarhistState& state, StepServices& services);

}  // namespace varhist
