// Memory that runs out: a stop with its line, not an exception.
#include "runtime/no_memory.h"

#include <cstring>
#include <string_view>

#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

// The line, made at the start while there is memory for it; until then one without the name.
char no_memory_line[256];
size_t no_memory_length = 0;

}  // namespace

void StopWhenMemoryRunsOut() {
  ComplaintLine complaint("out of memory");
  std::string_view line = complaint;
  if (line.size() > sizeof no_memory_line) return;
  memcpy(no_memory_line, line.data(), line.size());
  no_memory_length = line.size();
}

void StopForNoMemory() {
  std::string_view line = "out of memory\n";
  if (no_memory_length > 0) line = std::string_view(no_memory_line, no_memory_length);
  StopWithErrorLine(NoMemoryExitCode, line);
}

}  // namespace runtime
