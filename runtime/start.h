// The runtime's start: standard files, the break and the termination signals.
#pragma once

namespace runtime {

// Call first in main. Afterwards the break (SIGINT) stops with exit code 255 and no
// message, SIGTERM and SIGHUP stop through the stop hooks, and a closed pipe or a file-size
// limit shows up as a failed write instead of killing the process.
void StartProgram();

}  // namespace runtime
