// Speed of the reachability walk: the built-in net, and a net that fills VisitedList.
#include <benchmark/benchmark.h>

#include <string_view>

#include "fixtures/counter_net.h"
#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"

namespace {

using reachtree::Net;

// Takes the report's bytes and keeps their count, so the walk's output is not optimised away.
class CountingSink : public runtime::OutputSink {
 public:
  int Write(std::string_view bytes) override {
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

}  // namespace

BENCHMARK_MAIN();
