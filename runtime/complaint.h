// Lines on standard error that say why something did not work.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

// The outside values in a complaint are shown through Printable.
#include "runtime/printable.h"

namespace runtime {

// "<program>: <text>" and a line feed, the program's name made safe as Printable makes it,
// in a buffer of its own: no allocation, so that a stop can make and write it. A line is at
// most PIPE_BUF bytes (one write reaches a pipe whole); a longer one is cut there.
class ComplaintLine {
 public:
  explicit ComplaintLine(std::string_view text);
  operator std::string_view() const { return std::string_view(bytes_, size_); }

 private:
  void Add(std::string_view piece);

  char bytes_[PIPE_BUF];
  size_t size_ = 0;
};

// Writes the complaint line on standard error, as far as it takes it.
void Complain(std::string_view text);

}  // namespace runtime
