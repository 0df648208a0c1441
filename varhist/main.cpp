// varhist: histograms of four random distributions, one chart per key press.
#include "graphics/device_choice.h"
#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/clock.h"
#include "runtime/coprocessor.h"
#include "runtime/float_faults.h"
#include "runtime/generator.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "varhist/device_settings.h"
#include "varhist/run.h"

int main() {
  runtime::StartProgram();
  runtime::RequireCoprocessor();
  runtime::TrapFloatFaults();

  const graphics::DeviceSettings devices = varhist::DeviceSettingsFromEnvironment();
  graphics::Graph graph([&devices] { return graphics::OpenDevice(devices); });
  graphics::ScreenKeyboard keyboard(graph);
  // Seeded once from the time of day; every draw of the run comes from this sequence.
  runtime::SystemClock clock;
  runtime::CongruentialGenerator generator(runtime::SeedFromTime(clock.Now()));
  varhist::Platform platform{generator, graph, keyboard};

  static varhist::VarhistState state{};
  varhist::RunVarhist(state, platform);
  runtime::Stop(0);
}
