// varhist's speed: the four phases, each derived phase alone, against the bare logarithms
// they need (the C library's and the runtime's), the chart, and the whole headless run with
// its peak memory.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "benchmarks/whole_run.h"
#include "graphics/core/device.h"
#include "graphics/core/key_per_frame_device.h"
#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/clock.h"
#include "runtime/extended_math.h"
#include "runtime/generator.h"
#include "varhist/derived_phases.h"
#include "varhist/draw_chart.h"
#include "varhist/fill_uniform.h"
#include "varhist/program.h"
#include "varhist/stores.h"

namespace {

using varhist::ErlangOrder;
using varhist::SampleCount;

// The exponential, Erlang and hyperexponential phases' logarithms.
constexpr int LogarithmsPerRun = SampleCount + ErlangOrder * SampleCount + SampleCount;

std::unique_ptr<graphics::Device> OpenQuiet() { return std::make_unique<graphics::KeyPerFrameDevice>(); }

// As many draws as the phases take logarithms of.
std::vector<long double> Draws() {
  runtime::CongruentialGenerator generator(12345);
  std::vector<long double> draws(LogarithmsPerRun);
  for (long double& draw : draws) draw = generator.Draw();
  return draws;
}

void BareLogarithms(benchmark::State& bench) {
  std::vector<long double> draws = Draws();
  for (auto _ : bench) {
    long double sum = 0;
    for (long double draw : draws) sum += logl(draw);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BareLogarithms)->Unit(benchmark::kMillisecond);

void BareLn(benchmark::State& bench) {
  std::vector<long double> draws = Draws();
  for (auto _ : bench) {
    long double sum = 0;
    for (long double draw : draws) sum += runtime::Ln(draw);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BareLn)->Unit(benchmark::kMillisecond);

// The whole run on a device that costs nothing: four phases, each with its chart.
void FourPhases(benchmark::State& bench) {
  auto state = std::make_unique<varhist::VarhistState>();
  runtime::FixedClock clock({12, 34, 56, 78});
  for (auto _ : bench) {
    *state = {};
    varhist::RunProgram(*state, clock, OpenQuiet);
  }
}
BENCHMARK(FourPhases)->Unit(benchmark::kMillisecond);

using Phase = void (*)(varhist::VarhistState&, varhist::StepServices&);

// One derived phase with its chart and key, on the uniform samples of one run; the Erlang
// phase takes the same draws in every iteration.
void DerivedPhase(benchmark::State& bench, Phase phase) {
  auto state = std::make_unique<varhist::VarhistState>();
  runtime::CongruentialGenerator uniform(12345);
  varhist::FillUniform(*state, uniform);
  graphics::Graph graph(OpenQuiet);
  graphics::ScreenKeyboard keyboard(graph);
  int16_t driver = 0, mode = 0;
  graph.InitGraph(driver, mode, "");
  for (auto _ : bench) {
    runtime::CongruentialGenerator generator(uniform.Seed());
    varhist::StepServices services{generator, graph, keyboard};
    phase(*state, services);
  }
}
BENCHMARK_CAPTURE(DerivedPhase, Exponential, varhist::DeriveExponential)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DerivedPhase, Erlang, varhist::DeriveErlang)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DerivedPhase, Hyperexponential, varhist::DeriveHyperexponential)
    ->Unit(benchmark::kMillisecond);

void DrawChart(benchmark::State& bench) {
  auto state = std::make_unique<varhist::VarhistState>();
  runtime::CongruentialGenerator generator(12345);
  varhist::FillUniform(*state, generator);
  graphics::Graph graph(OpenQuiet);
  int16_t driver = 0, mode = 0;
  graph.InitGraph(driver, mode, "");
  for (auto _ : bench) varhist::DrawChart(*state, graph);
}
BENCHMARK(DrawChart)->Unit(benchmark::kMicrosecond);

// Runs the program to its end, the largest peak resident memory of its runs in the counter.
void WholeProcess(benchmark::State& bench, const char* program) {
  long peak_kb = 0;
  for (auto _ : bench) {
    benchmark_support::WholeRun run = benchmark_support::RunToEnd(program, "/dev/null");
    if (!run.ok) bench.SkipWithError("the run failed");
    peak_kb = std::max(peak_kb, run.peak_kb);
  }
  bench.counters["peak_rss_kB"] = static_cast<double>(peak_kb);
}

// The real binary with the image device, in a fresh folder.
void HeadlessRun(benchmark::State& bench) {
  char name[] = "/tmp/varhist-benchmark-XXXXXX";
  std::string folder = mkdtemp(name);
  setenv("VARHIST_DEVICE", "image", 1);
  setenv("VARHIST_IMAGE_DIR", folder.c_str(), 1);
  WholeProcess(bench, VARHIST_BINARY);
  std::filesystem::remove_all(folder);
}
BENCHMARK(HeadlessRun)->Unit(benchmark::kMillisecond)->Iterations(20);

// What any C++ program costs to start and end, for comparison.
void TrivialProgram(benchmark::State& bench) { WholeProcess(bench, TRIVIAL_PROGRAM); }
BENCHMARK(TrivialProgram)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
