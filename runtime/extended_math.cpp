// The extended-precision natural logarithm and square root, with their domain faults.
#include "runtime/extended_math.h"

#include <cmath>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

#if __LDBL_MANT_DIG__ == 64
long double Ln(long double x) {
  if (!(x > 0)) RuntimeErrorHere(FloatInvalid);
  return logl(x);
}

long double Sqrt(long double x) {
  if (x < 0 || x != x) RuntimeErrorHere(FloatInvalid);
  return sqrtl(x);
}
#endif

}  // namespace runtime
