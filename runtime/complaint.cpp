// Lines on standard error that say why something did not work.
#include "runtime/complaint.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

#include "runtime/write_all.h"

namespace runtime {
namespace {

// A line collected in a fixed buffer and written on standard error whenever it is full.
class ErrorLine {
 public:
  void Add(std::string_view bytes) {
    while (!bytes.empty()) {
      if (size_ == sizeof buffer_) Write();
      size_t part = std::min(bytes.size(), sizeof buffer_ - size_);
      memcpy(buffer_ + size_, bytes.data(), part);
      size_ += part;
      bytes.remove_prefix(part);
    }
  }

  void Write() {
    WriteAll(STDERR_FILENO, std::string_view(buffer_, size_));
    size_ = 0;
  }

 private:
  char buffer_[PIPE_BUF];
  size_t size_ = 0;
};

}  // namespace

void Complain(std::string_view text) {
  ErrorLine line;
  line.Add(program_invocation_short_name);
  line.Add(": ");
  line.Add(text);
  line.Add("\r\n");
  line.Write();
}

}  // namespace runtime
