// The line written when a drawing operation comes without graphics started, as the tests
// expect it (tests/support/common.sh has it for the scripts).
#pragma once

#include <string>

namespace testing_support {

inline const std::string GraphicsErrorLine =
    "BGI Error: Graphics not initialized (use InitGraph)\r\n";

}  // namespace testing_support
