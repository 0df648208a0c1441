// Whether the process may still map memory: room to check before a start that needs it.
#pragma once

#include <sys/mman.h>

#include <cstddef>

namespace runtime {

// Whether `bytes` more of address space can be mapped, as the memory limits (ulimit -v,
// -d) allow now: a mapping made and given back at once, none of its pages touched, and
// writable and private, as a library's own memory is, so that both limits count it. The
// display libraries take what they need as they go, and some of them fail at a limit with
// an assertion or a crash, not an error, so their need is asked for first. Inline: the
// devices' modules ask it without the program exporting it.
inline bool AddressRoomFor(size_t bytes) {
  void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

}  // namespace runtime
