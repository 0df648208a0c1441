// Terminal images: the time to encode each of the four charts as sixel and as a kitty PNG,
// at scales 1 and 2, with the bytes each sends to the terminal; and the bytes Debian's
// img2sixel (package libsixel-bin) writes for the same pictures, as the yardstick of ours.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/codecs/png/png_encoding.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/key_per_frame_device.h"
#include "graphics/devices/terminal/kitty_image.h"
#include "graphics/devices/terminal/sixel.h"
#include "runtime/clock.h"
#include "varhist/program.h"

namespace {

// The four charts of one run, in the order it shows them.
const std::vector<graphics::Framebuffer>& Charts() {
  static const std::vector<graphics::Framebuffer> charts = [] {
    std::vector<graphics::Framebuffer> frames;
    auto state = std::make_unique<varhist::VarhistState>();
    runtime::FixedClock clock({12, 34, 56, 78});
    varhist::RunProgram(*state, clock, [&frames] {
      return std::make_unique<graphics::KeyPerFrameDevice>(
          [&frames](const graphics::Framebuffer& frame) { frames.push_back(frame); });
    });
    return frames;
  }();
  return charts;
}

// Arguments: the chart (0 uniform, 1 exponential, 2 Erlang, 3 hyperexponential), the scale.
template <std::string (*Encode)(const graphics::Framebuffer&, int)>
void Encoding(benchmark::State& bench) {
  const graphics::Framebuffer& chart = Charts()[bench.range(0)];
  int scale = static_cast<int>(bench.range(1));
  size_t bytes = 0;
  for (auto _ : bench) {
    std::string sequence = Encode(chart, scale);
    bytes = sequence.size();
    benchmark::DoNotOptimize(sequence);
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}

std::string Kitty(const graphics::Framebuffer& frame, int scale) {
  return graphics::KittyImage(frame, scale, 1);
}

// The chart's picture as a PNG file given to img2sixel, its bytes counted. By default it
// may merge colours of a chart; at full quality it keeps all 16 (neither is exact).
void Img2sixel(benchmark::State& bench, const char* options) {
  const graphics::Framebuffer& chart = Charts()[bench.range(0)];
  int scale = static_cast<int>(bench.range(1));
  std::vector<uint8_t> png = graphics::EncodePng(scale == 1 ? chart : chart.Enlarged(scale));
  char name[] = "/tmp/varhist-chart-XXXXXX";
  int fd = mkstemp(name);
  FILE* file = fdopen(fd, "wb");
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);
  const std::string command = std::string("img2sixel ") + options + name + " 2>/dev/null";
  size_t bytes = 0;
  for (auto _ : bench) {
    FILE* sixel = popen(command.c_str(), "r");
    char buffer[65536];
    bytes = 0;
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, sixel)) > 0;) bytes += got;
    if (pclose(sixel) != 0) bench.SkipWithError("img2sixel failed (package libsixel-bin)");
  }
  std::remove(name);
  bench.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(Encoding<graphics::EncodeSixel>)
    ->Name("Sixel")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Encoding<Kitty>)
    ->Name("Kitty")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Img2sixel, Default, "")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Img2sixel, FullQuality, "-q full ")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
