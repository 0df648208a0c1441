// The stores of varhist: sample arrays, the histogram, the bin width and the phase values.
#pragma once

#include <cstdint>

#include "runtime/extended.h"
#include "runtime/numbered.h"

namespace varhist {

// Every floating expression is evaluated in this width; a value is rounded only when it
// is stored into one of the float or double stores below.
using Extended = runtime::Extended;

constexpr int16_t SampleCount = 5000;
// The Erlang phase draws this many fresh values for each of its samples.
constexpr int16_t ErlangOrder = 20;
constexpr int16_t BinCount = 50;

using SampleArray = runtime::Numbered<float, SampleCount>;
using BinCounters = runtime::Numbered<int16_t, BinCount>;

// All of the program's data; main owns one, zeroed, and hands it to every step.
struct VarhistState {
  SampleArray UniformSamples;
  SampleArray DerivedSamples;
  BinCounters Histogram;
  double BinWidth;
  float MaxSample;
  double PhaseParameter;
  double ErlangSum;
  double BranchProbability;
  double BranchRate1;
  double BranchRate2;
  int16_t GraphDriver;
  int16_t GraphMode;
};

}  // namespace varhist
