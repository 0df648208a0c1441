// varhist on a platform: the generator seeded from the platform's clock, graphics on its device.
#include "varhist/program.h"

#include <utility>

#include "graphics/screen_keyboard.h"
#include "runtime/generator.h"
#include "varhist/step_services.h"
#include "varhist/run.h"

namespace varhist {

void RunProgram(VarhistState& state, runtime::Clock& clock, graphics::DeviceOpener open_device) {
  runtime::CongruentialGenerator generator(runtime::SeedFromTime(clock.Now()));
  graphics::Graph graph(std::move(open_device));
  graphics::ScreenKeyboard keyboard(graph);
  StepServices services{generator, graph, keyboard};
  RunVarhist(state, services);
}

}  // namespace varhist
