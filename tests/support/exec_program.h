// Starts one of the built programs in place of the calling child process.
#pragma once

namespace testing_support {

// Replaces the process with the program at `path`, named `name`; a cross build's program
// runs through the emulator that runs the tests, which names it by its path. Returns only
// when the program could not be started.
void ExecProgram(const char* path, const char* name);

}  // namespace testing_support
