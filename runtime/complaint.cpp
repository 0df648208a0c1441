// Lines on standard error that say why something did not work.
#include "runtime/complaint.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "runtime/write_all.h"

namespace runtime {

ComplaintLine::ComplaintLine(std::string_view text) {
  // The name too comes from outside (exec -a can make it anything).
  TakePrintable(program_invocation_short_name, [this](std::string_view piece) { Add(piece); });
  Add(": ");
  Add(text);
  Add("\n");  // a Linux program's message ends so; the carriage return is for its output
}

void ComplaintLine::Add(std::string_view piece) {
  size_t part = std::min(piece.size(), sizeof bytes_ - size_);
  memcpy(bytes_ + size_, piece.data(), part);
  size_ += part;
}

void Complain(std::string_view text) { WriteAll(STDERR_FILENO, ComplaintLine(text)); }

}  // namespace runtime
