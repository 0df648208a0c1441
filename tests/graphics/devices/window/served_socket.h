// A connected pair of local sockets, its server end answered by a thread: the connection a
// probe's test hands to the probe.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace fake_display {

class ServedSocket {
 public:
  // `serve` answers on the server's end (blocking); the end closes when it returns.
  explicit ServedSocket(const std::function<void(int)>& serve) {
    int ends[2] = {-1, -1};
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends);
    client_ = ends[0];
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
    server_ = std::thread([serve, end = ends[1]] {
      serve(end);
      close(end);
    });
  }
  ~ServedSocket() { server_.join(); }
  ServedSocket(const ServedSocket&) = delete;
  ServedSocket& operator=(const ServedSocket&) = delete;

  // The client's end, non-blocking as a probe's connection is; whoever takes it closes it.
  int Client() const { return client_; }

 private:
  int client_;
  std::thread server_;
};

}  // namespace fake_display
