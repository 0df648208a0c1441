// The seams of the platform varhist is built for: where its charts and keys go, its clock.
#pragma once

#include "graphics/graph.h"
#include "runtime/clock.h"

namespace varhist {

// Opens the device that shows the charts and gives the keys; called by InitGraph.
graphics::DeviceOpener PlatformDevice();
// The clock the run is seeded from.
runtime::Clock& PlatformClock();

}  // namespace varhist
