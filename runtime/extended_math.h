// The natural logarithm and square root of each extended-precision type, with their domain
// faults: long double's where it is the x87 format, and SoftExtended's.
#pragma once

#include <cmath>

#include "runtime/exit_codes.h"
#include "runtime/extended.h"
#include "runtime/soft_extended.h"
#include "runtime/stop.h"

namespace runtime {

#if __LDBL_MANT_DIG__ == 64
// Natural logarithm; the logarithm of zero, of a negative number or of a NaN is runtime
// error FloatInvalid at the caller. Inline, as it runs in the programs' innermost loops.
[[gnu::always_inline]] inline long double Ln(long double x) {
  if (!(x > 0)) RuntimeErrorHere(FloatInvalid);
#if defined(__x86_64__) || defined(__i386__)
  // The unit's own logarithm, in the form the C library's logl picks, so the results are
  // logl's bit for bit without the cost of the call: ln 2 * log2(1 + (x - 1)) within
  // NearOne of 1, where x - 1 is exact, and ln 2 * log2(x) elsewhere.
#if defined(__x86_64__)
  constexpr long double NearOne = 0.29;  // the double, as logl compares with it
#else
  // i386's logl loads its limit, the double 0.29, as a float: its low half, about 2.7e-14.
  constexpr long double NearOne = 0x1.eb851ep-46f;
#endif
  constexpr long double Ln2 = 0.693147180559945309417232121458176568L;
  long double result;
  long double offset = x - 1;
  if (std::fabs(offset) <= NearOne) {
    asm("fyl2xp1" : "=t"(result) : "0"(offset), "u"(Ln2) : "st(1)");
  } else {
    asm("fyl2x" : "=t"(result) : "0"(x), "u"(Ln2) : "st(1)");
  }
  return result;
#else
  return logl(x);
#endif
}

// Square root; the root of a negative number or of a NaN is runtime error FloatInvalid at
// the caller.
[[gnu::always_inline]] inline long double Sqrt(long double x) {
  if (x < 0 || x != x) RuntimeErrorHere(FloatInvalid);
  return sqrtl(x);
}
#endif

// Both check their domain inline, so that a runtime error names the caller's site.

// The logarithm of zero, of a negative number or of a NaN is runtime error FloatInvalid.
[[gnu::always_inline]] inline SoftExtended Ln(SoftExtended x) {
  if (!(Checked(masked::Compare(x, SoftExtended{}, NanComparison::Quiet)) > 0)) {
    RuntimeErrorHere(FloatInvalid);
  }
  return LogarithmOfPositive(x);
}

// The square root, rounded once; that of −0 is −0. The root of a negative number or of a
// NaN is runtime error FloatInvalid.
[[gnu::always_inline]] inline SoftExtended Sqrt(SoftExtended x) {
  if (IsNaN(x)) RuntimeErrorHere(FloatInvalid);
  return Checked(masked::SquareRoot(x));
}

}  // namespace runtime
