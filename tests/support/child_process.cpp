// Runs a piece of code in a forked child and collects what it wrote and how it ended.
#include "tests/support/child_process.h"

#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Reads both pipes as the child fills them, so that neither can block it.
void ReadBoth(int output_fd, int errors_fd, ChildResult& result) {
  pollfd pipes[2] = {{output_fd, POLLIN, 0}, {errors_fd, POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.errors};
  int open = 0;
  for (const pollfd& p : pipes) open += p.fd >= 0;
  while (open > 0) {
    if (poll(pipes, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char chunk[4096];
      ssize_t n = read(pipes[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        texts[i]->append(chunk, static_cast<size_t>(n));
      } else {
        close(pipes[i].fd);
        pipes[i].fd = -1;  // poll passes over it from now on
        --open;
      }
    }
  }
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body, int stdout_fd) {
  int output[2] = {-1, -1}, errors[2] = {-1, -1};
  if ((stdout_fd < 0 && pipe(output) != 0) || pipe(errors) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(stdout_fd < 0 ? output[1] : stdout_fd, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    for (int fd : {output[0], output[1], errors[0], errors[1]}) {
      if (fd >= 0) close(fd);
    }
    body();
    _exit(0);
  }
  if (output[1] >= 0) close(output[1]);
  close(errors[1]);
  ChildResult result;
  ReadBoth(output[0], errors[0], result);
  static_cast<Ending&>(result) = AwaitChild(pid);
  // Under qemu, a program that dies of a signal gets a last line from qemu itself.
  size_t emulator_line = result.errors.rfind("qemu: uncaught target signal ");
  if (result.signal != 0 && emulator_line != std::string::npos) result.errors.erase(emulator_line);
  return result;
}

void NoCoreFiles() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t end = line.rfind(')');  // the name in brackets may hold anything
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

}  // namespace testing_support
