// Counts samples into the 50 bins of the histogram.
#include "varhist/bin_sample.h"

#include "runtime/checked_int.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace varhist {

int32_t BinNumber(const VarhistState& state, float sample) {
  // The quotient keeps its 64-bit significand: the stored bin width lies above 0.02, so
  // 0.5 and 1.0 fall into bins 25 and 50, not 26 and 51.
  Extended quotient = Extended(sample) / Extended(state.BinWidth);
  return runtime::CheckedAdd<int32_t>(static_cast<int32_t>(quotient), 1);
}

void BinSample(VarhistState& state, float sample) {
  int32_t k = BinNumber(state, sample);
  // Only a derived phase's largest sample reaches 51: the last bin is closed on the right.
  if (k == BinCount + 1) k = BinCount;
  if (k < 1 || k > BinCount) runtime::RuntimeErrorHere(runtime::RangeError);
  auto bin = static_cast<int16_t>(k);
  state.Histogram[bin] = static_cast<int16_t>(state.Histogram[bin] + 1);
}

void BuildHistogram(VarhistState& state, const SampleArray& samples) {
  for (int16_t bin = 1; bin <= BinCount; ++bin) state.Histogram[bin] = 0;
  for (int16_t i = 1; i <= SampleCount; ++i) BinSample(state, samples[i]);
}

}  // namespace varhist
