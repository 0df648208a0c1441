// Checked output: write pieces, 128-byte blocks, the failure test, the file sink's errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "runtime/exit_codes.h"
#include "runtime/output.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temporary_file.h"

using runtime::Output;
using testing_support::RecordingSink;
using testing_support::RunInChild;

namespace {


TEST(OutputTest, DeviceWritesEachPieceWhenItEnds) {
  RecordingSink sink;
  Output out(sink, Output::Mode::Device);
  out.Text("M");
  out.Int(12);
  EXPECT_TRUE(sink.writes.empty());
  out.EndPiece();
  out.Char('x');
  out.LineEnd();
  out.EndPiece();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"M12", "x\r\n"}));
}

TEST(OutputTest, FileGetsWholeBlocksAndTheRestAtFinish) {
  RecordingSink sink;
  Output out(sink, Output::Mode::Blocks);
  std::string text(300, 'a');
  out.Text(text);
  out.EndPiece();
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[0].size(), Output::BlockSize);
  out.Finish();
  ASSERT_EQ(sink.writes.size(), 3u);
  EXPECT_EQ(sink.writes[2].size(), 300 - 2 * Output::BlockSize);
}

TEST(OutputTest, IntegersInDecimalWithoutPadding) {
  // The most negative long has no positive counterpart, whatever the width of long.
  const char* most_negative = sizeof(long) == 8 ? "-9223372036854775808" : "-2147483648";
  const std::pair<long, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {32767, "32767"}, {LONG_MIN, most_negative}};
  for (auto [value, text] : cases) {
    RecordingSink sink;
    Output out(sink, Output::Mode::Device);
    out.Int(value);
    out.EndPiece();
    EXPECT_EQ(sink.writes.at(0), text);
  }
}

TEST(OutputTest, FailedWriteStopsAtTheEndOfItsPieceWithItsNumber) {
  auto result = RunInChild([] {
    RecordingSink sink(2, EPIPE);
    Output out(sink, Output::Mode::Device);
    out.Text("one");
    out.EndPiece();
    out.Text("two");
    out.EndPiece();
    runtime::Stop(0);  // not reached
  });
  EXPECT_EQ(result.exit_code, EPIPE);
  EXPECT_TRUE(result.output.starts_with("Runtime error 032 at ")) << result.output;
}

TEST(OutputTest, FailedBlockIsFoundByThePieceThatFilledIt) {
  auto result = RunInChild([] {
    RecordingSink sink(1, runtime::DiskWriteError);
    Output out(sink, Output::Mode::Blocks);
    out.Text(std::string(Output::BlockSize, 'a'));
    out.EndPiece();  // the block is full but not yet written
    out.Char('b');   // writes the block, which fails
    out.EndPiece();
    runtime::Stop(0);
  });
  EXPECT_EQ(result.exit_code, runtime::DiskWriteError);
}

struct SinkCase {
  const char* name;
  std::function<int()> open_target;  // returns the descriptor to write to
  size_t size_limit;                 // RLIMIT_FSIZE, or 0 for none
  int expected;
};

TEST(FileSinkTest, FailuresGiveTheirNumbers) {
  testing_support::TemporaryFile file;
  const SinkCase cases[] = {
      {"device that is full", [] { return open("/dev/full", O_WRONLY); }, 0, ENOSPC},
      {"regular file past its size limit",
       [&] { return open(file.Path().c_str(), O_WRONLY | O_TRUNC); }, 100,
       runtime::DiskWriteError},
      {"pipe whose reader has gone",
       [] {
         int fds[2];
         if (pipe(fds) != 0) return -1;
         close(fds[0]);
         return fds[1];
       },
       0, EPIPE},
      {"descriptor open only for reading", [] { return open("/dev/null", O_RDONLY); }, 0, EBADF},
  };
  for (const SinkCase& c : cases) {
    auto result = RunInChild([&] {
      runtime::StartProgram();  // a closed pipe or a size limit must not kill the process
      if (c.size_limit != 0) {
        rlimit limit{c.size_limit, c.size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      runtime::FileSink sink(c.open_target());
      _exit(sink.Write(std::string(300, 'x')));
    });
    EXPECT_EQ(result.exit_code, c.expected) << c.name;
  }
}

// A descriptor that does not block and is full waits for its reader, as one that blocks
// would, instead of failing the write.
TEST(FileSinkTest, FullPipeThatDoesNotBlockWaitsForItsReader) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  size_t filled = 0;
  while (write(fds[1], "x", 1) == 1) ++filled;
  std::string taken;
  std::thread reader([&] {  // reads once the child is on its way, until the child's end closes
    char bytes[4096];
    ssize_t n;
    while ((n = read(fds[0], bytes, sizeof bytes)) > 0) taken.append(bytes, static_cast<size_t>(n));
  });
  auto result = RunInChild([&] {
    runtime::FileSink sink(fds[1]);
    _exit(sink.Write(std::string(300, 'y')));
  });
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(taken, std::string(filled, 'x') + std::string(300, 'y'));
  EXPECT_EQ(result.exit_code, 0);
}

TEST(FileSinkTest, ShortWriteKeepsWhatTheFileTook) {
  testing_support::TemporaryFile file;
  const std::string& path = file.Path();
  RunInChild([&] {
    runtime::StartProgram();
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    runtime::FileSink sink(open(path.c_str(), O_WRONLY | O_TRUNC));
    _exit(sink.Write(std::string(300, 'x')));
  });
  int fd = open(path.c_str(), O_RDONLY);
  char buffer[400];
  EXPECT_EQ(read(fd, buffer, sizeof buffer), 100);
  close(fd);
}

}  // namespace
