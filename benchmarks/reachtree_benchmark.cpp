// Speed of reachtree: the reachability walk of the built-in net and of a net that fills
// VisitedList, and the whole process's start against a trivial C++ program's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "fixtures/counter_net.h"
#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"

namespace {

using reachtree::Net;

// Takes the report's bytes and keeps their count, so the walk's output is not optimised away.
class CountingSink {
 public:
  int Write(std::string_view bytes) {
    count += bytes.size();
    return 0;
  }
  size_t count = 0;
};

void WalkNet(benchmark::State& bench, const Net& net) {
  CountingSink sink;
  for (auto _ : bench) {
    runtime::Output out(sink, runtime::Output::Mode::Blocks);
    reachtree::TreeState state{};
    reachtree::Walk walk{net, state, out, reachtree::Cp866Texts};
    reachtree::WriteReport(walk);
    out.Finish();
    benchmark::DoNotOptimize(state.VisitedCount);
  }
  bench.counters["bytes"] = benchmark::Counter(static_cast<double>(sink.count) /
                                               static_cast<double>(bench.iterations()));
}

void BM_WalkBuiltInNet(benchmark::State& bench) { WalkNet(bench, reachtree::BuiltInNet); }

// 5 x 5 x 4 x 6 = 600 markings: VisitedList ends full, and every lookup scans it.
void BM_WalkSixHundredMarkings(benchmark::State& bench) {
  static constexpr Net net = reachtree_testing::CounterNet({4, 4, 3, 5});
  WalkNet(bench, net);
}

BENCHMARK(BM_WalkBuiltInNet);
BENCHMARK(BM_WalkSixHundredMarkings);

// The seconds from starting the program (its output into /dev/null) to its end; a negative
// value when it could not start or did not exit with 0.
double WholeRun(const char* program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* const arguments[] = {const_cast<char*>(program), nullptr};
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  int status = 0;
  bool ran = posix_spawn(&pid, program, &actions, nullptr, arguments, environ) == 0 &&
             waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  if (!ran) return -1;
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// reachtree and the trivial program run in pairs, each pair in the other order than the
// last, so that both see the same state of the machine; the counter is the median of the
// pairs' ratios (reachtree's time over the trivial program's).
void BM_StartAgainstTrivialProgram(benchmark::State& bench) {
  std::vector<double> ratios;
  for (auto _ : bench) {
    bool reachtree_first = ratios.size() % 2 == 0;
    double first = WholeRun(reachtree_first ? REACHTREE_BINARY : TRIVIAL_PROGRAM);
    double second = WholeRun(reachtree_first ? TRIVIAL_PROGRAM : REACHTREE_BINARY);
    if (first <= 0 || second <= 0) {
      bench.SkipWithError("a run failed");
      return;
    }
    ratios.push_back(reachtree_first ? first / second : second / first);
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  bench.counters["ratio_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StartAgainstTrivialProgram)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
