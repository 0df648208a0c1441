// Extended values written exactly, the same on every target, where a long double literal is
// a double on 32-bit ARM.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/extended.h"

namespace testing_support {

// significand × 2^exponent, for a nonzero significand and a result in the normal range.
inline runtime::Extended ExactExtended(uint64_t significand, int exponent) {
#if __LDBL_MANT_DIG__ == 64
  return std::ldexp(static_cast<long double>(significand), exponent);
#else
  const int shift = std::countl_zero(significand);
  const auto biased = static_cast<uint16_t>(exponent + 63 - shift + 16383);
  return runtime::SoftExtended({significand << shift, biased});
#endif
}

}  // namespace testing_support
