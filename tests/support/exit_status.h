// How a child process ended, read from the status that waitpid gives.
#pragma once

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>

namespace testing_support {

struct Ending {
  int exit_code = -1;  // -1 when the process died of a signal
  int signal = 0;      // the signal that ended it, or 0
};

inline Ending DecodeStatus(int status) {
  Ending ending;
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

// Waits for the child to end, through interrupted waits.
inline Ending AwaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return DecodeStatus(status);
}

}  // namespace testing_support
