// The floating-point unit test at start; the environment entry `87` can override it.
#include "runtime/coprocessor.h"

#include <cstdlib>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

void RequireCoprocessor() {
  // Every processor this builds for has the hardware: the x87 on x86-64 and i386, its own
  // unit on aarch64. Only the entry can say otherwise.
  const char* entry = std::getenv("87");
  if (entry == nullptr || entry[0] == 'Y' || entry[0] == 'y') return;
  Stop(NoCoprocessorExitCode, "Numeric co-processor required\r\n");
}

}  // namespace runtime
