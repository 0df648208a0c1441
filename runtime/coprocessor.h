// The floating-point unit test at start; the environment entry `87` can override it.
#pragma once

namespace runtime {

// The unit is present unless `87` is set to a value that does not begin with "Y" or "y";
// without it the program writes "Numeric co-processor required" and ends with
// NoCoprocessorExitCode.
void RequireCoprocessor();

}  // namespace runtime
