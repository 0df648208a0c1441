// The stores of varhist: sample arrays, the histogram, the bin width and the phase values.
#pragma once

#include <cstdint>

namespace varhist {

// Every floating expression is evaluated in this width; a value is rounded only when it
// is stored into one of the float or double stores below.
using Extended = long double;

constexpr int16_t SampleCount = 5000;
constexpr int16_t BinCount = 50;

// A fixed-size array numbered from 1.
template <typename T, int16_t N>
struct Numbered {
  T element[N];
  T& operator[](int16_t i) { return element[i - 1]; }
  const T& operator[](int16_t i) const { return element[i - 1]; }
};

using SampleArray = Numbered<float, SampleCount>;
using BinCounters = Numbered<int16_t, BinCount>;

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
