// Floating-point faults on wasm32, which has no traps: Extended is SoftExtended there, which
// stops on invalid operations, divisions by zero and overflows by itself, and always rounds
// to nearest with ties to even.
#include "runtime/float_faults.h"

#include <cfenv>

namespace runtime {

void TrapFloatFaults() {}

// There is nothing to mask; the rounding mode, all the floating-point state there is,
// comes back all the same.
FloatTrapsOff::FloatTrapsOff() : saved_(static_cast<uint64_t>(fegetround())) {}

FloatTrapsOff::~FloatTrapsOff() { fesetround(static_cast<int>(saved_)); }

}  // namespace runtime
