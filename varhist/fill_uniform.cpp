// The uniform phase: 5000 fresh draws, stored as floats and counted at once.
#include "varhist/fill_uniform.h"

#include "varhist/bin_sample.h"

namespace varhist {
namespace {

constexpr Extended UniformBinWidth = runtime::Ratio(2, 100);

}  // namespace

void FillUniform(VarhistState& state, runtime::Generator& generator) {
  state.BinWidth = UniformBinWidth;
  for (int16_t i = 1; i <= SampleCount; ++i) {
    Extended u = generator.Draw();
    state.UniformSamples[i] = static_cast<float>(u);
    BinSample(state, state.UniformSamples[i]);  // the stored float is counted, not u
  }
}

}  // namespace varhist
