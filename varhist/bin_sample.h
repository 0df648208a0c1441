// Counts samples into the 50 bins of the histogram.
#pragma once

#include "varhist/stores.h"

namespace varhist {

// The bin number of `sample`: its quotient by the stored BinWidth, kept in extended
// precision, truncated toward zero, plus 1. Not limited to 1..50.
int32_t BinNumber(const VarhistState& state, float sample);
// Adds 1 to the counter of the bin of `sample`, by the stored BinWidth.
void BinSample(VarhistState& state, float sample);
// Sets all counters to 0, then counts samples 1 to 5000 in order.
void BuildHistogram(VarhistState& state, const SampleArray& samples);

}  // namespace varhist
