// A fake display server's side of one connection: whole sends and receives, and the wait
// for the client to hang up.
#include "tests/graphics/devices/window/fake_connection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace fake_display {

bool Send(int socket, const std::string& bytes) {
  return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(bytes.size());
}

bool Receive(int socket, void* into, size_t size) {
  auto* bytes = static_cast<char*>(into);
  while (size > 0) {
    ssize_t got = read(socket, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

void WaitForHangUp(int socket) {
  char byte;
  while (read(socket, &byte, 1) > 0) {
  }
}

}  // namespace fake_display
