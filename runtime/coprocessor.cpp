// The floating-point unit test at start; the environment entry `87` can override it.
#include "runtime/coprocessor.h"

#include <cstdlib>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

void RequireCoprocessor() {
  // Every x86-64 processor has the unit; only the entry can say otherwise.
  const char* entry = std::getenv("87");
  if (entry == nullptr || entry[0] == 'Y' || entry[0] == 'y') return;
  Stop(NoCoprocessorExitCode, "Numeric co-processor required\r\n");
}

}  // namespace runtime
