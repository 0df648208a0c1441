// Writes every byte of a text on a file descriptor, as far as the descriptor takes them.
#include "runtime/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace runtime {

void WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace runtime
