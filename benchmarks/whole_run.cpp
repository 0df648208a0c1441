// A program run as a user's command runs, from its start to its end.
#include "benchmarks/whole_run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchmark_support {

WholeRun RunToEnd(const char* program, const char* output) {
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves by _exit, so that it neither flushes its copy of the parent's buffers nor
    // runs the parent's exit handlers.
    if (std::freopen(output, "w", stdout) == nullptr) _exit(126);
    execl(program, program, nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // A failed fork gives -1, which wait4 would take as any child, hence the test first.
  bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
  clock_gettime(CLOCK_MONOTONIC, &end);
  WholeRun run;
  run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // The nanosecond part may be negative: from 1.9 s to 2.1 s is 1000 - 800 = 200 ms.
  run.ms = static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
  run.peak_kb = usage.ru_maxrss;
  return run;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace benchmark_support
