// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#include "runtime/write_all.h"

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace runtime {
namespace {

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

void WriteAll(int fd, std::string_view text, int patience_ms) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int wait = WaitAsLongAsItTakes;
      if (patience_ms != WaitAsLongAsItTakes) {
        long left = patience_ms - MillisecondsSince(start);
        if (left <= 0) return;
        wait = static_cast<int>(left);
      }
      pollfd descriptor{fd, POLLOUT, 0};
      poll(&descriptor, 1, wait);
      continue;
    }
    return;
  }
}

}  // namespace runtime
