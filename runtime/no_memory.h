// Memory that runs out: a stop with its line, not an exception.
#pragma once

namespace runtime {

// Call in the main of a program that allocates: the call links the program's own operator
// new and delete, which stop with "<program>: out of memory" on standard error and
// NoMemoryExitCode where the C library has no memory to give. No allocation fails with an
// exception (which a library could leave uncaught) or returns empty-handed.
void StopWhenMemoryRunsOut();

// The stop for memory that ran out, with that line and NoMemoryExitCode.
[[noreturn]] void StopForNoMemory();

}  // namespace runtime
