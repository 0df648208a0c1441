// varhist: histograms of four random distributions, one chart per key press.
#include "runtime/coprocessor.h"
#include "runtime/float_faults.h"
#include "runtime/no_memory.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "varhist/platform_seams.h"
#include "varhist/program.h"

int main() {
  runtime::StopWhenMemoryRunsOut();
  runtime::StartProgram();
  runtime::RequireCoprocessor();
  runtime::TrapFloatFaults();

  static varhist::VarhistState state{};
  varhist::RunProgram(state, varhist::PlatformClock(), varhist::PlatformDevice(state));
  runtime::Stop(0);
}
