// The runtime's start: closed standard files held closed for writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/start.h"
#include "tests/support/child_process.h"

namespace {

// Each round runs a child that records what descriptors 0 to 2 refer to, closes a chosen subset,
// calls the hold and then judges all three descriptors. An assertion failing in the child would
// not reach the parent, so the child sends its findings as text through a pipe of its own, and an
// empty text means success. Files are compared by identity, not by path.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

// What is wrong with standard file `fd` after the hold, or an empty text.
std::string Fault(int fd, bool was_closed, const struct stat& before) {
  struct stat now, null;
  if (fstat(fd, &now) != 0) return "not open";
  if (!was_closed) return SameFile(now, before) ? "" : "not left as it was";
  stat("/dev/null", &null);
  if (!SameFile(now, null)) return "not /dev/null";
  // A descriptor opened read-only refuses a write with EBADF, the same error a closed one gives.
  if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) return "not read-only";
  if (write(fd, "x", 1) != -1 || errno != EBADF) return "a write did not fail with EBADF";
  return "";
}

TEST(StartTest, ClosedStandardFilesAreHeldClosedForWriting) {
  const std::set<int> closings[] = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}, {}};
  for (const std::set<int>& closed : closings) {
    std::string names;
    for (int fd : closed) names += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + names);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    testing_support::RunInChild([&] {
      close(report[0]);
      struct stat before[3];
      for (int fd = 0; fd <= 2; ++fd) fstat(fd, &before[fd]);
      for (int fd : closed) close(fd);
      runtime::HoldClosedStandardFiles();
      std::string faults;
      for (int fd = 0; fd <= 2; ++fd) {
        std::string fault = Fault(fd, closed.count(fd) != 0, before[fd]);
        if (!fault.empty()) faults += std::to_string(fd) + ": " + fault + "\n";
      }
      // open takes the lowest free number, so a result up to 2 shows a standard number left free.
      if (open("/dev/null", O_RDONLY) <= STDERR_FILENO) {
        faults += "a new file took a standard number\n";
      }
      write(report[1], faults.data(), faults.size());
    });
    // While the parent held this end, read would wait forever on an empty report.
    close(report[1]);
    char faults[1024];
    ssize_t n = read(report[0], faults, sizeof faults);
    close(report[0]);
    EXPECT_EQ(n, 0) << std::string(faults, n > 0 ? n : 0);
  }
}

}  // namespace
