// The whole headless run against the compute-only reference, as whole processes in pairs:
// both under libfaketime at the same time of day, varhist writing its four PNGs. Checks once
// that the reference's bar heights are those of varhist's charts (from the tests' chart
// counts), then prints the medians, the median of the pairs' ratios and each one's peak memory.
// Usage: headless_against_reference [pairs]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/whole_run.h"

namespace {

constexpr char Day[] = "2026-01-01 ";
constexpr char TimeOfDay[] = "12:34:56.78";
constexpr long double MaxY = 479;  // of the image device's 640 x 480 charts

// Runs the program to its end with its standard output into `output`; a failed run ends
// the comparison.
benchmark_support::WholeRun RunOnce(const char* program, const char* output) {
  benchmark_support::WholeRun run = benchmark_support::RunToEnd(program, output);
  if (!run.ok) {
    std::fprintf(stderr, "%s failed\n", program);
    std::exit(1);
  }
  return run;
}

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// The bar heights of the charts whose counts chart_counts wrote, one chart a line, as
// varhist's chart scales them.
std::string HeightsOfCounts(const std::string& counts) {
  std::string heights;
  size_t line = 0;
  while ((line = counts.find("chart ", line)) != std::string::npos) {
    long count[50];
    const char* at = counts.c_str() + line + 6;
    long most = 0;
    for (long& bin : count) {
      char* next = nullptr;
      bin = std::strtol(at, &next, 10);
      at = next;
      most = std::max(most, bin);
    }
    double scale = MaxY / (static_cast<long double>(most) * 1.5L);
    for (int bin = 0; bin < 50; ++bin) {
      heights += std::to_string(std::lrint(static_cast<long double>(count[bin]) * scale));
      heights += bin < 49 ? ' ' : '\n';
    }
    line = static_cast<size_t>(at - counts.c_str());
  }
  return heights;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
  char name[] = "/tmp/varhist-pairing-XXXXXX";
  std::string folder = mkdtemp(name);
  setenv("LD_PRELOAD", FAKETIME_LIBRARY, 1);
  setenv("FAKETIME", (std::string(Day) + TimeOfDay).c_str(), 1);
  setenv("TZ", "UTC", 1);
  setenv("VARHIST_DEVICE", "image", 1);
  setenv("VARHIST_IMAGE_DIR", folder.c_str(), 1);

  std::string heights = folder + "/heights";
  RunOnce(COMPUTE_REFERENCE, heights.c_str());
  std::string drawn = HeightsOfCounts(Output(std::string(CHART_COUNTS) + " " + TimeOfDay));
  if (drawn.empty() || Output("cat " + heights) != drawn) {
    std::fprintf(stderr, "the reference's bar heights are not those of varhist's charts\n");
    return 1;
  }

  std::vector<double> varhist_ms, reference_ms, ratios;
  long varhist_kb = 0, reference_kb = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    benchmark_support::WholeRun reference = RunOnce(COMPUTE_REFERENCE, "/dev/null");
    benchmark_support::WholeRun varhist = RunOnce(VARHIST_BINARY, "/dev/null");
    reference_ms.push_back(reference.ms);
    varhist_ms.push_back(varhist.ms);
    ratios.push_back(varhist.ms / reference.ms);
    varhist_kb = std::max(varhist_kb, varhist.peak_kb);
    reference_kb = std::max(reference_kb, reference.peak_kb);
  }
  std::filesystem::remove_all(folder);
  std::printf("%d pairs at %s\n", pairs, TimeOfDay);
  std::printf("varhist, image device: median %.2f ms, peak %ld kB\n", benchmark_support::Median(varhist_ms),
              varhist_kb);
  std::printf("compute-only reference: median %.2f ms, peak %ld kB\n", benchmark_support::Median(reference_ms),
              reference_kb);
  std::printf("ratio varhist / reference: median of pairs %.3f\n", benchmark_support::Median(ratios));
}
