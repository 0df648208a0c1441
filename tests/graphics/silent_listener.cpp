// A display server that takes every connection and never answers: a socket that listens
// and accepts nothing, until the process is ended.
//
// usage: silent_listener PATH | silent_listener tcp
// PATH is a local socket's; with tcp the socket is a TCP port on 127.0.0.1 that the system
// chooses. Writes "listening", with " PORT" for tcp, and a line end on standard output once
// the socket takes connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

int Fails() {
  std::perror("silent_listener");
  return 1;
}

// A socket of the family bound to the address and listening; -1 where it is not.
int Listener(int family, sockaddr* address, socklen_t length) {
  int listener = socket(family, SOCK_STREAM, 0);
  if (listener < 0 || bind(listener, address, length) != 0 || listen(listener, 64) != 0) return -1;
  return listener;
}

}  // namespace

int main(int argc, char** argv) {
  sockaddr_un local{};
  if (argc != 2 || std::strlen(argv[1]) >= sizeof local.sun_path) {
    std::fprintf(stderr, "usage: silent_listener PATH (shorter than %zu bytes) | silent_listener tcp\n",
                 sizeof local.sun_path);
    return 2;
  }
  if (std::strcmp(argv[1], "tcp") == 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int listener = Listener(AF_INET, reinterpret_cast<sockaddr*>(&address), length);
    if (listener < 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return Fails();
    }
    std::printf("listening %d\n", ntohs(address.sin_port));
  } else {
    local.sun_family = AF_UNIX;
    std::strcpy(local.sun_path, argv[1]);
    if (Listener(AF_UNIX, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) return Fails();
    std::printf("listening\n");
  }
  std::fflush(stdout);
  for (;;) pause();
}
