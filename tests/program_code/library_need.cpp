// A program with one need of the C++ library or of libgcc's unwinder, the one that NEED_
// names, or with none of them.
#include "runtime/no_memory.h"

#if defined(NEED_VECTOR_AT)
#include <vector>
#elif defined(NEED_STREAM)
#include <iostream>
#elif defined(NEED_UNWINDER)
#include <unwind.h>
#endif

int main(int argc, char**) {
  runtime::StopWhenMemoryRunsOut();
#if defined(NEED_VECTOR_AT)
  // Its index check throws from the library's own code.
  return std::vector<int>(3).at(static_cast<unsigned>(argc));
#elif defined(NEED_STREAM)
  std::cout << argc;
  return 0;
#elif defined(NEED_UNWINDER)
  return _Unwind_Backtrace([](_Unwind_Context*, void*) { return _URC_END_OF_STACK; }, &argc);
#else
  return argc - 1;
#endif
}
