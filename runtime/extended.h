// The extended-precision type: long double where it is the x87 format, SoftExtended elsewhere.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"
#if __LDBL_MANT_DIG__ != 64 && defined(__SIZEOF_INT128__)
#include "runtime/soft_extended.h"
#endif

namespace runtime {

// On the x87 the hardware rounds and traps (TrapFloatFaults); elsewhere SoftExtended rounds
// the same way and stops on the same faults by itself, since the processor may not trap.
// Both offer +, −, ×, ÷, negation, comparisons, exact conversion from int16_t, int32_t,
// float and double, rounding conversion to float and double, truncation by
// static_cast<int32_t>, RoundToInt32, and Ln and Sqrt (runtime/extended_math.h).
#if __LDBL_MANT_DIG__ == 64
using Extended = long double;

// Rounds to nearest with ties to even; a result outside int32_t is an invalid operation,
// as for the x87's fistp.
inline int32_t RoundToInt32(long double x) {
  long rounded = std::lrint(x);  // a NaN traps here
  if (rounded != static_cast<int32_t>(rounded)) RuntimeErrorHere(FloatInvalid);
  return static_cast<int32_t>(rounded);
}
#elif __LDBL_MANT_DIG__ == 113 && defined(__SIZEOF_INT128__)
// aarch64 and wasm32: SoftExtended computes in 128-bit integers, and a long double
// constant, in binary128, rounds to the same 64 bits as on the x87.
using Extended = SoftExtended;
#else
#error "extended values need long double in the x87 format, or in binary128 and 128-bit integers"
#endif

}  // namespace runtime
