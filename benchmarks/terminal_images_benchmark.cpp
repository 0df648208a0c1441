// Terminal images: the time to encode each of the four charts as sixel and as a kitty PNG,
// at scales 1 and 2, with the bytes each sends to the terminal.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "graphics/core/framebuffer.h"
#include "graphics/core/key_per_frame_device.h"
#include "graphics/devices/terminal/kitty_image.h"
#include "graphics/devices/terminal/sixel.h"
#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/generator.h"
#include "varhist/run.h"

namespace {

// The four charts of one run, in the order it shows them.
const std::vector<graphics::Framebuffer>& Charts() {
  static const std::vector<graphics::Framebuffer> charts = [] {
    std::vector<graphics::Framebuffer> frames;
    auto state = std::make_unique<varhist::VarhistState>();
    runtime::CongruentialGenerator generator(12345);
    graphics::Graph graph([&frames] {
      return std::make_unique<graphics::KeyPerFrameDevice>(
          [&frames](const graphics::Framebuffer& frame) { frames.push_back(frame); });
    });
    graphics::ScreenKeyboard keyboard(graph);
    varhist::Platform platform{generator, graph, keyboard};
    varhist::RunVarhist(*state, platform);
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

BENCHMARK(Encoding<graphics::EncodeSixel>)
    ->Name("Sixel")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Encoding<Kitty>)
    ->Name("Kitty")
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
