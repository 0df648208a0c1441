// Floating-point faults as runtime errors, and the extended-precision functions.
#pragma once

#include <cfenv>
#include <limits>

namespace runtime {

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended values need long double with a 64-bit significand (x87)");

// From here on an invalid operation, a division by zero or an overflow stops the program
// with runtime error FloatInvalid, FloatDivisionByZero or FloatOverflow at the faulting
// instruction; underflow and inexact results pass. Rounding is to nearest, ties to even.
void TrapFloatFaults();

// Masks the traps while library code (image encoders, windowing, terminal graphics)
// runs, and puts them back with clean flags afterwards.
class FloatTrapsOff {
 public:
  FloatTrapsOff();
  ~FloatTrapsOff();
  FloatTrapsOff(const FloatTrapsOff&) = delete;
  FloatTrapsOff& operator=(const FloatTrapsOff&) = delete;

 private:
  fenv_t saved_;
};

// Natural logarithm; the logarithm of zero, of a negative number or of a NaN is an
// invalid operation.
long double Ln(long double x);
// Square root; the root of a negative number is an invalid operation.
long double Sqrt(long double x);

}  // namespace runtime
