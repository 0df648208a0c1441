// The C++ library's fault hooks that the program's own containers call, as stops.
//
// The program is built without exceptions, but the library's string, vector and function
// templates still call these to throw, and the library's own would tie the program to it.
// Hidden, so that they serve the program's code alone, never a C++ library that a module
// loads: declared so before any of the library's headers declares them.
namespace std {
[[gnu::visibility("hidden"), noreturn]] void __throw_bad_alloc();
[[gnu::visibility("hidden"), noreturn]] void __throw_length_error(const char*);
[[gnu::visibility("hidden"), noreturn]] void __throw_logic_error(const char*);
[[gnu::visibility("hidden"), noreturn]] void __throw_bad_function_call();
}  // namespace std

#include <cstdlib>

#include "runtime/complaint.h"
#include "runtime/no_memory.h"

namespace std {

// A size beyond what any allocation can hold is memory that ran out.
void __throw_bad_alloc() { runtime::StopForNoMemory(); }
void __throw_length_error(const char*) { runtime::StopForNoMemory(); }

// A fault of the program's own: it ends as the uncaught exception would have, on SIGABRT.
void __throw_logic_error(const char* what) {
  runtime::Complain(what);
  std::abort();
}
void __throw_bad_function_call() {
  runtime::Complain("call of an empty function");
  std::abort();
}

}  // namespace std
