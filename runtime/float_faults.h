// Floating-point faults as runtime errors.
#pragma once

#include <cstdint>

namespace runtime {

// From here on an invalid operation, a division by zero or an overflow stops the program
// with runtime error FloatInvalid, FloatDivisionByZero or FloatOverflow at the faulting
// instruction; underflow and inexact results pass. Rounding is to nearest, ties to even.
void TrapFloatFaults();

// Masks the traps while library code (image encoders, windowing, terminal graphics)
// runs, and puts them back, and the rounding, with clean flags afterwards.
class FloatTrapsOff {
 public:
  FloatTrapsOff();
  ~FloatTrapsOff();
  FloatTrapsOff(const FloatTrapsOff&) = delete;
  FloatTrapsOff& operator=(const FloatTrapsOff&) = delete;

 private:
  uint64_t saved_;  // the unit's control registers, as the platform's code packs them
};

}  // namespace runtime
