// Whole writes: a full non-blocking descriptor is waited for, within the patience given, and
// an interrupted write is tried again.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "runtime/write_all.h"
#include "tests/support/child_process.h"

namespace {

// A pipe whose writing end does not block, as a terminal opened with O_NONBLOCK.
struct NonBlockingPipe {
  NonBlockingPipe() {
    EXPECT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  }
  ~NonBlockingPipe() {
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

// Reads the pipe on a thread of its own until its writing end is closed.
struct PipeReader {
  explicit PipeReader(int fd)
      : thread([this, fd] {
          char buffer[4096];
          ssize_t n;
          while ((n = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, n);
        }) {}
  std::string received;
  std::thread thread;
};

struct PatienceCase {
  const char* name;
  int patience_ms;
  bool read;  // whether the pipe has a reader; without one it is full after its first 64 KiB
};

// A reader makes any patience enough; without one the write takes what fits and ends once
// its patience is spent, at once where it has none. Bounds on a timeout, not a speed: the
// wait lasts its patience (less a tick of the millisecond clock), and ends long before a wait
// that overran it by seconds would.
TEST(WriteAllTest, AFullNonBlockingDescriptorIsWaitedForWithinThePatience) {
  const PatienceCase cases[] = {
      {"as long as it takes, read", runtime::WaitAsLongAsItTakes, true},
      {"50 ms, nobody reads", 50, false},
      {"none, nobody reads", 0, false},
  };
  const std::string text(1 << 20, 'x');  // far more than the pipe holds
  for (const PatienceCase& c : cases) {
    SCOPED_TRACE(c.name);
    NonBlockingPipe pipe;
    std::optional<PipeReader> reader;
    if (c.read) reader.emplace(pipe.ends[0]);
    auto start = std::chrono::steady_clock::now();
    runtime::Written written = runtime::WriteAll(pipe.ends[1], text, c.patience_ms);
    auto waited = std::chrono::steady_clock::now() - start;
    if (c.read) {
      close(pipe.ends[1]);
      pipe.ends[1] = -1;
      reader->thread.join();
      EXPECT_EQ(written.bytes, text.size());
      EXPECT_EQ(written.error, 0);
      EXPECT_EQ(reader->received.size(), text.size());
      continue;
    }
    EXPECT_GE(waited, std::chrono::milliseconds(c.patience_ms - 1));
    EXPECT_LE(waited, std::chrono::milliseconds(c.patience_ms + 1000));
    EXPECT_EQ(written.error, EAGAIN);
    EXPECT_GT(written.bytes, 0u) << "what fitted was written";
    EXPECT_LT(written.bytes, text.size());
    runtime::Written more = runtime::WriteAll(pipe.ends[1], "x", c.patience_ms);
    EXPECT_EQ(more.error, EAGAIN);
    EXPECT_EQ(more.bytes, 0u);
    char byte;
    EXPECT_EQ(read(pipe.ends[0], &byte, 1), 1);
  }
}

TEST(WriteAllTest, AFailedWriteEndsItWithItsErrno) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  runtime::Written written = runtime::WriteAll(ends[1], "gone");
  signal(SIGPIPE, previous);
  close(ends[1]);
  EXPECT_EQ(written.bytes, 0u);
  EXPECT_EQ(written.error, EPIPE);
}

// Fills the pipe through its write end, which blocks again afterwards; returns what it took.
size_t Fill(int write_end) {
  int flags = fcntl(write_end, F_GETFL);
  fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  const std::string page(4096, 'x');
  size_t filled = 0;
  for (size_t size : {page.size(), size_t{1}}) {  // pages first, then the bytes a page leaves
    ssize_t n;
    while ((n = write(write_end, page.data(), size)) > 0) filled += static_cast<size_t>(n);
  }
  fcntl(write_end, F_SETFL, flags);
  return filled;
}

volatile sig_atomic_t interrupted = 0;

// A write that waits on a full pipe, which blocks, is cut short by a signal whose handler asks
// for no restart: write(2) fails with EINTR, having taken nothing. Once the pipe is read, the
// whole text has gone through.
TEST(WriteAllTest, AnInterruptedWriteIsTriedAgain) {
  auto result = testing_support::RunInChild([] {
    struct sigaction action {};
    action.sa_handler = [](int) { interrupted = 1; };
    sigaction(SIGUSR1, &action, nullptr);  // no SA_RESTART
    int ends[2];
    if (pipe(ends) != 0) return;
    size_t filled = Fill(ends[1]);
    const std::string text(1000, 'y');
    std::atomic<pid_t> writer_id{0};
    runtime::Written written{};
    std::thread writer([&] {
      writer_id = gettid();
      written = runtime::WriteAll(ends[1], text);
    });
    // Asleep: in the write, the one call of WriteAll on a blocking descriptor that waits.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((writer_id == 0 || testing_support::ProcessState(writer_id) != 'S') &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pthread_kill(writer.native_handle(), SIGUSR1);
    while (!interrupted && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PipeReader reader(ends[0]);
    writer.join();
    close(ends[1]);
    reader.thread.join();
    if (interrupted) std::printf("[interrupted]");
    std::printf("[wrote %zu, error %d]", written.bytes, written.error);
    if (reader.received == std::string(filled, 'x') + text) std::printf("[all read]");
    std::fflush(stdout);
  });
  EXPECT_EQ(result.output, "[interrupted][wrote 1000, error 0][all read]");
}

}  // namespace
