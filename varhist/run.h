// The run of varhist: graphics on, the four phases with a chart and a key each, graphics off.
#pragma once

#include "varhist/step_services.h"
#include "varhist/stores.h"

namespace varhist {

// Expects the generator seeded. Returns after CloseGraph; the caller ends with code 0.
void RunVarhist(VarhistState& state, StepServices& services);

}  // namespace varhist
