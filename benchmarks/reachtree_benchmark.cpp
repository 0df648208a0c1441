// Speed of reachtree: the reachability walk of the built-in net and of a net that fills
// VisitedList, and the whole process's start against a trivial C++ program's.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "benchmarks/whole_run.h"
#include "fixtures/counter_net.h"
#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"

namespace {

using benchmark_support::RunToEnd;
using benchmark_support::WholeRun;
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

// reachtree and the trivial program run in pairs, each pair in the other order than the
// last, so that both see the same state of the machine; the counter is the median of the
// pairs' ratios (reachtree's time over the trivial program's).
void BM_StartAgainstTrivialProgram(benchmark::State& bench) {
  std::vector<double> ratios;
  for (auto _ : bench) {
    bool reachtree_first = ratios.size() % 2 == 0;
    WholeRun first = RunToEnd(reachtree_first ? REACHTREE_BINARY : TRIVIAL_PROGRAM, "/dev/null");
    WholeRun second = RunToEnd(reachtree_first ? TRIVIAL_PROGRAM : REACHTREE_BINARY, "/dev/null");
    if (!first.ok || !second.ok) {
      bench.SkipWithError("a run failed");
      return;
    }
    ratios.push_back(reachtree_first ? first.ms / second.ms : second.ms / first.ms);
  }
  bench.counters["ratio_median"] = benchmark_support::Median(ratios);
}
BENCHMARK(BM_StartAgainstTrivialProgram)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
