// A module that asks for more memory than the process may have, through its own operator new
// and through code of the C++ library's, as a device module's allocations would.
#include <cstddef>
#include <string>
#include <vector>

namespace {
volatile std::size_t too_much = std::size_t{256} << 20;  // read at run time, never folded
char* volatile kept;                                     // so the allocation is not left out
}  // namespace

extern "C" void NewInModule() {
  std::vector<char> bytes(too_much);
  kept = bytes.data();
}

// The string's reserve is the C++ library's own code, which allocates there.
extern "C" void NewInLibrary() {
  std::string text;
  text.reserve(too_much);
  kept = text.data();
}
