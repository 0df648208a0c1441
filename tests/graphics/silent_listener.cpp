// A display server that takes every connection and never answers: a socket that listens
// and accepts nothing, until the process is ended.
//
// usage: silent_listener PATH | silent_listener tcp | silent_listener x11
// PATH is a local socket's; with tcp the socket is a TCP port on 127.0.0.1 that the system
// chooses; with x11 the socket of a local X display that no server has, its number from 44
// up. Writes "listening", with " PORT" for tcp and " NUMBER" for x11, and a line end on
// standard output once the socket takes connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fails() {
  std::perror("silent_listener");
  return 1;
}

// A socket of the family bound to the address, listening where asked; -1 where it is not.
int Bound(int family, const void* address, socklen_t length, bool listening) {
  int bound = socket(family, SOCK_STREAM, 0);
  if (bound < 0) return -1;
  if (bind(bound, static_cast<const sockaddr*>(address), length) != 0 ||
      (listening && listen(bound, 64) != 0)) {
    close(bound);
    return -1;
  }
  return bound;
}

// A local socket bound to the path, or to its abstract name (a zero byte before it).
int BoundLocal(const std::string& path, bool abstract, bool listening) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t start = abstract ? 1 : 0;
  path.copy(address.sun_path + start, sizeof address.sun_path - start - 1);
  return Bound(AF_UNIX, &address,
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size()),
               listening);
}

// The first display number from 44 up whose socket file and abstract name are both free.
// The abstract name is held first, and not listened on: X servers that choose a number
// themselves (-displayfd) skip one whose abstract name is taken, but would remove a socket
// file in their way, and they write no lock file; a client is refused there and goes on to
// the file, as where the server is in another network namespace. A file that is there was
// left behind by a server: that number is skipped.
int ListenAsX11Display() {
  for (int number = 44; number < 1000; ++number) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    int abstract = BoundLocal(path, true, false);
    if (abstract < 0) continue;
    if (BoundLocal(path, false, true) >= 0) return number;
    close(abstract);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
    std::fprintf(stderr,
                 "usage: silent_listener PATH (shorter than %zu bytes) | silent_listener tcp | "
                 "silent_listener x11\n",
                 sizeof(sockaddr_un::sun_path));
    return 2;
  }
  if (std::strcmp(argv[1], "tcp") == 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int listener = Bound(AF_INET, &address, length, true);
    if (listener < 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return Fails();
    }
    std::printf("listening %d\n", ntohs(address.sin_port));
  } else if (std::strcmp(argv[1], "x11") == 0) {
    int number = ListenAsX11Display();
    if (number < 0) return Fails();
    std::printf("listening %d\n", number);
  } else {
    if (BoundLocal(argv[1], false, true) < 0) return Fails();
    std::printf("listening\n");
  }
  std::fflush(stdout);
  for (;;) pause();
}
