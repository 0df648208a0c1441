// The x87 itself as the reference for SoftExtended: each operation with its faults masked,
// and the faults it raised, read from the unit's flags.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstring>

#include "runtime/soft_extended.h"

namespace testing_support {

using runtime::Outcome;

// The flags of the operations run since the last clear, as SoftExtended reports faults.
inline unsigned X87Faults() {
  int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  return ((flags & FE_INVALID) != 0 ? runtime::InvalidFault : 0) |
         ((flags & FE_DIVBYZERO) != 0 ? runtime::ZeroDivideFault : 0) |
         ((flags & FE_OVERFLOW) != 0 ? runtime::OverflowFault : 0);
}

// Runs one x87 operation between clearing and reading the flags. The operands go through
// volatile reads inside `operation` and the result through a volatile store, so that the
// compiler neither folds the operation nor moves it out from between the two calls.
template <typename Operation>
auto OnX87(Operation operation) -> Outcome<decltype(operation())> {
  using Result = decltype(operation());
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile Result result = operation();
  unsigned faults = X87Faults();
  return {result, faults};
}

// fistp in the current rounding mode (to nearest), which a C++ cast never uses.
inline int32_t X87RoundToInt32(long double x) {
  int32_t result;
  asm volatile("fistpl %0" : "=m"(result) : "t"(x) : "st");
  return result;
}

// The 80 bits of an x87 value; the rest of a long double's storage is padding.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline long double X87Value(bool negative, uint16_t biased_exponent, uint64_t significand) {
  long double value = 0;
  uint16_t sign_exponent = static_cast<uint16_t>((negative ? 0x8000 : 0) | biased_exponent);
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent, 2);
  return value;
}

// The same 80 bits as a SoftExtended.
inline runtime::SoftExtended Soft(long double x) {
  runtime::SoftExtended::Bits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return runtime::SoftExtended(bits);
}

}  // namespace testing_support
