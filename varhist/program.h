// varhist on a platform: the generator seeded from the platform's clock, graphics on its device.
#pragma once

#include "graphics/graph.h"
#include "runtime/clock.h"
#include "varhist/stores.h"

namespace varhist {

// The program's run, the same on every platform, which lends it its clock and its device
// (the keys are the device's; text goes out through the runtime's standard output). The
// generator is seeded once from the clock's time of day, and every draw of the run comes
// from its sequence. Returns after CloseGraph; the caller ends with code 0.
void RunProgram(VarhistState& state, runtime::Clock& clock, graphics::DeviceOpener open_device);

}  // namespace varhist
