// varhist: histograms of four random distributions, one chart per key press.
#include "graphics/graph.h"
#include "graphics/screen_keyboard.h"
#include "runtime/coprocessor.h"
#include "runtime/float_faults.h"
#include "runtime/generator.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "varhist/platform_seams.h"
#include "varhist/run.h"

int main() {
  runtime::StartProgram();
  runtime::RequireCoprocessor();
  runtime::TrapFloatFaults();

  graphics::Graph graph(varhist::PlatformDevice());
  graphics::ScreenKeyboard keyboard(graph);
  // Seeded once from the time of day; every draw of the run comes from this sequence.
  runtime::CongruentialGenerator generator(
      runtime::SeedFromTime(varhist::PlatformClock().Now()));
  varhist::Platform platform{generator, graph, keyboard};

  static varhist::VarhistState state{};
  varhist::RunVarhist(state, platform);
  runtime::Stop(0);
}
