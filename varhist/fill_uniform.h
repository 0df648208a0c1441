// The uniform phase: 5000 fresh draws, stored as floats and counted at once.
#pragma once

#include "runtime/generator.h"
#include "varhist/stores.h"

namespace varhist {

// Expects every Histogram counter at 0; sets BinWidth to 0.02.
void FillUniform(VarhistState& state, runtime::Generator& generator);

}  // namespace varhist
