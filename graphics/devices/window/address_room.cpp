// Whether the process may still map memory: room to check before a start that needs it.
#include "graphics/devices/window/address_room.h"

#include <sys/mman.h>

namespace graphics {

bool AddressRoomFor(size_t bytes) {
  // Writable and private, as the libraries' own memory is, so that both limits count it.
  void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

}  // namespace graphics
