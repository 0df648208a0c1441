// The extended-precision natural logarithm and square root, with their domain faults.
#include "runtime/extended_math.h"

#include <cmath>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

long double Ln(long double x) {
  if (!(x > 0)) RuntimeErrorHere(FloatInvalid);
  return logl(x);
}

long double Sqrt(long double x) {
  if (x < 0 || x != x) RuntimeErrorHere(FloatInvalid);
  return sqrtl(x);
}

}  // namespace runtime
