// Floating-point faults on wasm32, which has no traps: Extended is SoftExtended there, which
// stops on invalid operations, divisions by zero and overflows by itself, and always rounds
// to nearest with ties to even.
#include "runtime/float_faults.h"

namespace runtime {

void TrapFloatFaults() {}

// There is nothing to mask; the rounding mode comes back all the same.
FloatTrapsOff::FloatTrapsOff() { fegetenv(&saved_); }

FloatTrapsOff::~FloatTrapsOff() { fesetenv(&saved_); }

}  // namespace runtime
