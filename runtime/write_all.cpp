// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#include "runtime/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/stopwatch.h"

namespace runtime {

Written WriteAll(int fd, std::string_view text, int patience_ms,
                 const volatile sig_atomic_t* cut) {
  Stopwatch waited;
  size_t done = 0;
  while (done < text.size()) {
    if (cut != nullptr && *cut) return {done, EINTR};
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return {done, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      int wait = WaitAsLongAsItTakes;
      if (patience_ms != WaitAsLongAsItTakes) {
        long left = patience_ms - waited.ElapsedMs();
        if (left <= 0) return {done, EAGAIN};
        wait = static_cast<int>(left);
      }
      pollfd descriptor{fd, POLLOUT, 0};
      // A wait that ran out is the end even where the clock stands still (a faked clock).
      if (poll(&descriptor, 1, wait) == 0 && wait != WaitAsLongAsItTakes) return {done, EAGAIN};
      continue;
    }
    return {done, errno};
  }
  return {done, 0};
}

Written WriteAllWithin(int fd, std::string_view text, int patience_ms) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  Written written = WriteAll(fd, text, patience_ms);
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  return written;
}

}  // namespace runtime
