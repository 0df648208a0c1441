// Floating-point faults as runtime errors.
#include "runtime/float_faults.h"

#include <cfenv>

#include "runtime/exit_codes.h"
#include "runtime/signals.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

constexpr int TrappedFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void OnFloatFault(int, siginfo_t* info, void*) {
  // The handler starts with a fresh floating-point state, but a hook must not fault again.
  fedisableexcept(FE_ALL_EXCEPT);
  int number = FloatInvalid;
  if (info->si_code == FPE_FLTDIV || info->si_code == FPE_INTDIV) number = FloatDivisionByZero;
  if (info->si_code == FPE_FLTOVF) number = FloatOverflow;
  RuntimeError(number, LocationOf(info->si_addr));
}

}  // namespace

void TrapFloatFaults() {
  HandleSignal(SIGFPE, OnFloatFault);
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(TrappedFaults);
}

FloatTrapsOff::FloatTrapsOff() {
  fegetenv(&saved_);
  fedisableexcept(FE_ALL_EXCEPT);
}

FloatTrapsOff::~FloatTrapsOff() {
  feclearexcept(FE_ALL_EXCEPT);  // what the library raised is none of the program's faults
  fesetenv(&saved_);
}

}  // namespace runtime
