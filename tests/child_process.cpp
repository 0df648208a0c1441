// Runs a piece of code in a forked child and collects what it wrote and how it ended.
#include "tests/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

ChildResult RunInChild(const std::function<void()>& body, int stdout_fd) {
  int pipe_fds[2] = {-1, -1};
  if (stdout_fd < 0 && pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(stdout_fd < 0 ? pipe_fds[1] : stdout_fd, STDOUT_FILENO);
    if (stdout_fd < 0) {
      close(pipe_fds[0]);
      close(pipe_fds[1]);
    }
    body();
    _exit(0);
  }
  ChildResult result;
  if (stdout_fd < 0) {
    close(pipe_fds[1]);
    char chunk[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, n);
    close(pipe_fds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testing_support
