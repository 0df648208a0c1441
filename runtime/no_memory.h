// Memory that runs out: a stop with its line, not an exception.
#pragma once

namespace runtime {

// Call first in the main of a program that allocates. Memory that runs out then stops with
// "<program>: out of memory" on standard error and NoMemoryExitCode: no allocation fails
// with an exception (which a library could leave uncaught) or returns empty-handed.
void StopWhenMemoryRunsOut();

}  // namespace runtime
