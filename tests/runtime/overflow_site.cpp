// A program that overflows at one site, so that tests can compare its runtime-error line
// across separate processes, each with its own address layout.
#include <cstdint>

#include "runtime/checked_int.h"
#include "runtime/start.h"

namespace {
volatile int16_t largest = INT16_MAX;  // not folded at build time
}  // namespace

int main() {
  runtime::StartProgram();
  runtime::CheckedAdd<int16_t>(largest, 1);
}
