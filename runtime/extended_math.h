// The extended-precision natural logarithm and square root, with their domain faults.
#pragma once

#include "runtime/extended.h"

namespace runtime {

// Without the x87, Extended is SoftExtended, with its own Ln and Sqrt.
#if __LDBL_MANT_DIG__ == 64
// Natural logarithm; the logarithm of zero, of a negative number or of a NaN is runtime
// error FloatInvalid.
long double Ln(long double x);
// Square root; the root of a negative number or of a NaN is runtime error FloatInvalid.
long double Sqrt(long double x);
#endif

}  // namespace runtime
