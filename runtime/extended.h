// The extended-precision type: long double where it is the x87 format, SoftExtended elsewhere.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"
#if __LDBL_MANT_DIG__ != 64
#include "runtime/soft_extended.h"
#endif

namespace runtime {

// On the x87 the hardware rounds and traps (TrapFloatFaults); elsewhere SoftExtended rounds
// the same way and stops on the same faults by itself, since the processor may not trap.
// Both offer +, −, ×, ÷, negation, comparisons, exact conversion from int16_t, int32_t,
// float and double, rounding conversion to float and double, truncation by
// static_cast<int32_t>, RoundToInt32, Ratio for constants, and Ln and Sqrt
// (runtime/extended_math.h).
#if __LDBL_MANT_DIG__ == 64
using Extended = long double;

// numerator / denominator, of positive integers, rounded once, as SoftExtended::Ratio.
constexpr long double Ratio(uint64_t numerator, uint64_t denominator) {
  return static_cast<long double>(numerator) / static_cast<long double>(denominator);
}

// Rounds to nearest with ties to even; a result outside int32_t is an invalid operation,
// as for the x87's fistp.
inline int32_t RoundToInt32(long double x) {
  long rounded = std::lrint(x);  // a NaN traps here
  if (rounded != static_cast<int32_t>(rounded)) RuntimeErrorHere(FloatInvalid);
  return static_cast<int32_t>(rounded);
}
#else
// aarch64, s390x, wasm32, 32-bit ARM: in integers.
using Extended = SoftExtended;

constexpr SoftExtended Ratio(uint64_t numerator, uint64_t denominator) {
  return SoftExtended::Ratio(numerator, denominator);
}
#endif

}  // namespace runtime
