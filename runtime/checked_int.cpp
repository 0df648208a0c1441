// Signed integer arithmetic with the overflow test: an overflow stops with error 215.
#include "runtime/checked_int.h"

#include "runtime/stop.h"

namespace runtime {

void OverflowStop() {
  RuntimeErrorAtCaller(IntegerOverflow, __builtin_return_address(0));
}

}  // namespace runtime
