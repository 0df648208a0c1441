// Whole writes: a full non-blocking descriptor is waited for, within the patience given.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "runtime/write_all.h"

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

TEST(WriteAllTest, AFullNonBlockingDescriptorIsWaitedFor) {
  NonBlockingPipe pipe;
  const std::string text(1 << 20, 'x');  // far more than the pipe holds
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe.ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, n);
  });
  runtime::WriteAll(pipe.ends[1], text);
  close(pipe.ends[1]);
  pipe.ends[1] = -1;
  reader.join();
  EXPECT_EQ(received.size(), text.size());
}

TEST(WriteAllTest, PatienceEndsTheWaitOnADescriptorNobodyReads) {
  NonBlockingPipe pipe;
  // Bounds on a timeout, not a speed: the wait lasts its patience (less a tick of the
  // millisecond clock), and ends long before a wait that overran it by seconds would.
  constexpr int PatienceMs = 50;
  constexpr auto Latest = std::chrono::milliseconds(PatienceMs + 1000);
  auto start = std::chrono::steady_clock::now();
  runtime::Written written = runtime::WriteAll(pipe.ends[1], std::string(1 << 20, 'x'), PatienceMs);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(PatienceMs - 1));
  EXPECT_LE(waited, Latest);
  EXPECT_EQ(written.error, EAGAIN);
  char byte;
  EXPECT_EQ(read(pipe.ends[0], &byte, 1), 1) << "what fitted was written";
  EXPECT_GT(written.bytes, 0u);
}

TEST(WriteAllTest, WithoutPatienceAFullDescriptorIsNotWaitedFor) {
  NonBlockingPipe pipe;
  runtime::Written first = runtime::WriteAll(pipe.ends[1], std::string(1 << 20, 'x'), 0);
  EXPECT_EQ(first.error, EAGAIN);
  EXPECT_GT(first.bytes, 0u);
  runtime::Written second = runtime::WriteAll(pipe.ends[1], "x", 0);
  EXPECT_EQ(second.error, EAGAIN);
  EXPECT_EQ(second.bytes, 0u);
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

}  // namespace
