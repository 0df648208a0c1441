// A display server that takes every connection and never answers: a local socket that
// listens and accepts nothing, until the process is ended.
//
// usage: silent_listener PATH
// Writes "listening" and a line end on standard output once the socket takes connections.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  sockaddr_un address{};
  if (argc != 2 || std::strlen(argv[1]) >= sizeof address.sun_path) {
    std::fprintf(stderr, "usage: silent_listener PATH (shorter than %zu bytes)\n",
                 sizeof address.sun_path);
    return 2;
  }
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, argv[1]);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0) {
    std::perror("silent_listener");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  for (;;) pause();
}
