// Values from outside the program as they may be shown on a terminal.
#include "runtime/printable.h"

namespace runtime {

std::string Printable(std::string_view value) {
  std::string shown;
  TakePrintable(value, [&](std::string_view piece) { shown.append(piece); });
  return shown;
}

}  // namespace runtime
