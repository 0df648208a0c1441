// Checked text output: write pieces, buffering by the kind of file, the error test.
#include "runtime/output.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"
#include "runtime/write_all.h"

namespace runtime {

FileSink::FileSink(int fd) : fd_(fd) {
  struct stat info;
  if (fstat(fd, &info) == 0) {
    regular_ = S_ISREG(info.st_mode);
    device_ = !(regular_ || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
  }
}

int FileSink::Write(std::string_view bytes) {
  Written written = WriteAll(fd_, bytes);
  if (written.bytes == bytes.size()) return 0;
  // A regular file that took only part, or nothing for want of room, is full.
  if (regular_ && (written.bytes > 0 || written.error == 0 || written.error == ENOSPC ||
                   written.error == EFBIG)) {
    return DiskWriteError;
  }
  return written.error == 0 ? EIO : written.error;
}

void Output::Text(std::string_view text) {
  for (char c : text) Char(c);
}

void Output::Char(char c) {
  if (size_ == BlockSize) WriteBuffer();
  buffer_[size_++] = c;
}

void Output::Int(long value) {
  char digits[24];
  int count = 0;
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) Char('-');
  while (count > 0) Char(digits[--count]);
}

void Output::LineEnd() { Text("\r\n"); }

void Output::EndPiece() {
  if (mode_ == Mode::Device) WriteBuffer();
  if (error_ != 0) RuntimeErrorAtCaller(error_, __builtin_return_address(0));
}

void Output::Finish() {
  WriteBuffer();
  if (error_ != 0) RuntimeErrorAtCaller(error_, __builtin_return_address(0));
}

std::string_view Output::TakeLeftover() {
  size_t size = size_;
  size_ = 0;
  return std::string_view(buffer_, error_ == 0 ? size : 0);
}

void Output::WriteBuffer() {
  // After a failure the bytes are dropped: the piece's test is about to stop the run.
  // The buffer is emptied before the write, so that a stop from a signal handler that
  // interrupts it (the break) cannot write the same bytes a second time.
  size_t size = size_;
  size_ = 0;
  if (size > 0 && error_ == 0) error_ = write_(sink_, std::string_view(buffer_, size));
}

namespace {

// Standard output's sink and buffer, made at the first call (StartProgram's, before any
// signal handler can stop), in storage that is constant-initialized and never destroyed:
// a function's static objects would need the C++ library's guard and exit functions.
constinit std::optional<FileSink> standard_sink;
constinit std::optional<Output> standard_output;

}  // namespace

Output& StandardOutput() {
  if (!standard_output) {
    FileSink& sink = standard_sink.emplace(STDOUT_FILENO);
    standard_output.emplace(sink, sink.IsDevice() ? Output::Mode::Device : Output::Mode::Blocks);
  }
  return *standard_output;
}

}  // namespace runtime
