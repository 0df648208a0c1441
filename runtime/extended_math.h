// The extended-precision natural logarithm and square root, with their domain faults.
#pragma once

#include <limits>

namespace runtime {

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended values need long double with a 64-bit significand (x87)");

// Natural logarithm; the logarithm of zero, of a negative number or of a NaN is runtime
// error FloatInvalid.
long double Ln(long double x);
// Square root; the root of a negative number or of a NaN is runtime error FloatInvalid.
long double Sqrt(long double x);

}  // namespace runtime
