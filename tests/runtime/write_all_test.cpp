// Whole writes: a full non-blocking descriptor is waited for, within the patience given.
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
  runtime::WriteAll(pipe.ends[1], std::string(1 << 20, 'x'), 50);  // returns: the test ends
  char byte;
  EXPECT_EQ(read(pipe.ends[0], &byte, 1), 1) << "what fitted was written";
}

}  // namespace
