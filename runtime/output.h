// Checked text output: write pieces, buffering by the kind of file, the error test.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>

namespace runtime {

// Where the bytes go: an object whose Write returns 0 when every byte was taken, otherwise
// the number of the runtime error the failure stands for.
template <class Sink>
concept OutputSink = requires(Sink& sink, std::string_view bytes) {
  { sink.Write(bytes) } -> std::same_as<int>;
};

// write(2) on a file descriptor, waiting as long as it takes where it does not block and is
// full (a pipe whose reader is slow), as where it blocks. A regular file that takes fewer
// bytes than offered (disk full, file-size limit) gives DiskWriteError; any other failure
// its errno.
class FileSink {
 public:
  explicit FileSink(int fd);
  int Write(std::string_view bytes);
  bool IsRegularFile() const { return regular_; }
  bool IsDevice() const { return device_; }

 private:
  int fd_;
  bool regular_ = false;
  // A descriptor that fstat cannot tell about counts as a device, the kind written at the
  // end of each piece: its failure then shows at the first piece, not a block later.
  bool device_ = true;
};

// Text, characters and decimal integers, collected into write pieces. To a device the
// piece is written when it ends; to a file or pipe in blocks of BlockSize bytes and at
// Finish. After each piece the failure test runs: a failed write stops the program
// with its runtime error. Bytes written before the failure stay written.
class Output {
 public:
  static constexpr size_t BlockSize = 128;
  enum class Mode { Device, Blocks };

  // The sink is called through a plain function, not a virtual one: a program of the
  // runtime alone then needs nothing of the C++ library at run time (no type information,
  // no operator delete), and links to none.
  template <OutputSink Sink>
  Output(Sink& sink, Mode mode)
      : sink_(&sink),
        write_([](void* to, std::string_view bytes) {
          return static_cast<Sink*>(to)->Write(bytes);
        }),
        mode_(mode) {}

  void Text(std::string_view text);
  void Char(char c);
  void Int(long value);
  void LineEnd();  // carriage return, line feed

  // Ends a write piece and runs the failure test.
  void EndPiece();
  // At the end of the run: writes what is left and runs the failure test.
  void Finish();
  // Empties the buffer and returns what it held, unless a write has failed: for the stop,
  // which is already leaving and writes it without any test.
  std::string_view TakeLeftover();

 private:
  void WriteBuffer();

  void* sink_;
  int (*write_)(void* sink, std::string_view bytes);
  Mode mode_;
  char buffer_[BlockSize];
  size_t size_ = 0;
  int error_ = 0;
};

// The process's standard output, buffered by what file descriptor 1 is.
Output& StandardOutput();

}  // namespace runtime
