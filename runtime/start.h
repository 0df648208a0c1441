// The runtime's start: standard files, the break and the fatal signals.
#pragma once

namespace runtime {

// Call first in main. Afterwards the break (SIGINT) stops with BreakExitCode and no
// message, the fatal signals (IsFatalSignal) run the stop hooks and then end the process as
// they would have, and a closed pipe or a file-size limit shows up as a failed write instead
// of killing the process. A signal ignored at the start stays ignored. (Memory that runs
// out is no_memory.h's: only a program that allocates needs the C++ library's handler.)
void StartProgram();

// The start's first step: a closed standard file is held by a read-only /dev/null, so that
// it stays closed for writing (EBADF) and no file the program opens later can take its
// number. Open ones are left as they are.
void HoldClosedStandardFiles();

}  // namespace runtime
