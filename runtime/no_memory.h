// Memory that runs out: a stop with its line, not an exception.
#pragma once

namespace runtime {

// Call first in the main of a program that allocates: it makes the line the stop writes,
// "<program>: out of memory" on standard error, while there is memory for it, and links the
// program's own operator new and delete, which stop so where the C library has no memory to
// give. No allocation fails with an exception (which a library could leave uncaught) or
// returns empty-handed.
void StopWhenMemoryRunsOut();

// The stop for memory that ran out, with that line (before StopWhenMemoryRunsOut, one
// without the name) and NoMemoryExitCode.
[[noreturn]] void StopForNoMemory();

}  // namespace runtime
