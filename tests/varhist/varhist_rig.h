// A varhist to test: zeroed stores, graphics on a scripted device, a scripted generator.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "tests/support/scripted_device.h"
#include "tests/varhist/scripted_generator.h"
#include "varhist/step_services.h"
#include "varhist/stores.h"

namespace testing_support {

struct VarhistRig {
  explicit VarhistRig(uint32_t seed = 1, std::map<long, runtime::Extended> replaced = {})
      : generator(seed, std::move(replaced)) {}

  // Graphics on, as the run starts them.
  void StartGraphics() { graph.InitGraph(state.GraphDriver, state.GraphMode, ""); }

  ScriptedDevice device;
  graphics::Graph graph{[this] { return std::make_unique<DeviceLink>(device); }};
  graphics::ScreenKeyboard keyboard{graph};
  ScriptedGenerator generator;
  varhist::StepServices services{generator, graph, keyboard};
  varhist::VarhistState state{};
};

// For death tests, which match what the child wrote on standard error: the runtime-error
// and stop lines go to standard output, so send that there too.
inline void StandardOutputToError() { dup2(STDERR_FILENO, STDOUT_FILENO); }

inline std::string RuntimeErrorLine(int number) {
  return "Runtime error " + std::to_string(number) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n";
}

}  // namespace testing_support
