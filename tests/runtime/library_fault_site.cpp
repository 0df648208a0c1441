// A program that makes, in the C++ library's code, the fault that its argument names, with
// a line of its output still held: only the one way out writes it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/no_memory.h"
#include "runtime/output.h"
#include "runtime/start.h"
#include "runtime/stop.h"

namespace {
volatile std::size_t extra = 1;          // read at run time, never folded
const char* volatile missing = nullptr;  // the same
unsigned char* volatile kept;            // so the allocation is not left out
}  // namespace

int main(int argc, char** argv) {
  runtime::StopWhenMemoryRunsOut();
  runtime::StartProgram();
  runtime::StandardOutput().Text("held\n");
  std::string_view fault = argc > 1 ? argv[1] : "";
  if (fault == "vector past its maximum size") {
    std::vector<unsigned char> bytes;
    bytes.resize(bytes.max_size() + extra);
  } else if (fault == "allocation past its maximum size") {
    // More than any object may be: past the largest difference of two pointers.
    kept = std::allocator<unsigned char>().allocate(std::size_t{PTRDIFF_MAX} + extra);
  } else if (fault == "empty function called") {
    std::function<void()> empty;
    empty();
  } else if (fault == "string from null") {
    std::string text(missing);
  }
  runtime::Stop(0);
}
