// The seams of the platform varhist is built for, each platform's in its own file
// (native_seams.cpp, web_seams.cpp): where its charts and keys go, its clock.
#pragma once

#include "graphics/graph.h"
#include "runtime/clock.h"
#include "varhist/stores.h"

namespace varhist {

// Opens the device that shows the charts and gives the keys; called by InitGraph. A platform
// that tells its user more of each chart than its pixels reads it from the state.
graphics::DeviceOpener PlatformDevice(const VarhistState& state);
// The clock the run is seeded from.
runtime::Clock& PlatformClock();

}  // namespace varhist
