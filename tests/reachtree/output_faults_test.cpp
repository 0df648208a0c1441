// The real reachtree into a file, a pipe and a terminal, and into each kind of output fault.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"
#include "tests/support/exit_status.h"
#include "tests/support/temporary_file.h"
#include "tests/reachtree/expected_report.h"

namespace {

using reachtree_testing::ExpectedReport;

using testing_support::Ending;
using testing_support::TemporaryFile;

// Starts reachtree with `stdout_fd` as its standard output (-1: closed); `setup` runs in
// the child just before the program starts.
pid_t Start(int stdout_fd, const std::function<void()>& setup = [] {}) {
  pid_t pid = fork();
  if (pid == 0) {
    if (stdout_fd < 0) {
      close(STDOUT_FILENO);
    } else if (stdout_fd != STDOUT_FILENO) {
      dup2(stdout_fd, STDOUT_FILENO);
      close(stdout_fd);
    }
    setup();
    testing_support::ExecProgram(REACHTREE_PATH, "reachtree");
    _exit(127);
  }
  return pid;
}

Ending Wait(pid_t pid) { return testing_support::AwaitChild(pid); }

Ending RunReachtree(int stdout_fd, const std::function<void()>& setup = [] {}) {
  return Wait(Start(stdout_fd, setup));
}

// Reads until end of file or, for a terminal whose other side has closed, EIO.
std::string ReadAll(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

// What reachtree wrote into each kind of standard output, or how it ended where not with 0.
std::string Received(Ending ending, const std::string& bytes) {
  return ending.exit_code == 0 ? bytes : "exit " + std::to_string(ending.exit_code);
}

std::string IntoFile() {
  TemporaryFile file;
  Ending ending = RunReachtree(file.fd());
  return Received(ending, file.Contents());
}

std::string IntoPipe() {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = Start(fds[1], [&] { close(fds[0]); });
  close(fds[1]);
  std::string report = ReadAll(fds[0]);
  close(fds[0]);
  return Received(Wait(pid), report);
}

// A terminal in raw mode, so that the bytes arrive as written.
std::string OnTerminal(const char* locale) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no terminal";
  termios mode;
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  pid_t pid = Start(slave, [&] {
    close(master);
    setenv("LC_ALL", locale, 1);
  });
  close(slave);
  std::string bytes = ReadAll(master);
  close(master);
  return Received(Wait(pid), bytes);
}

struct Destination {
  const char* name;
  std::string (*run)();
  std::string (*expected)();
};

void PrintTo(const Destination& destination, std::ostream* out) { *out << destination.name; }

// A file and a pipe get the report's own bytes, and so does a terminal whose locale does
// not use UTF-8.
const Destination Destinations[] = {
    {"FileGetsTheReportByteForByte", IntoFile, ExpectedReport},
    {"PipeGetsTheReportByteForByte", IntoPipe, ExpectedReport},
    {"Utf8TerminalGetsUtf8Texts", [] { return OnTerminal("C.UTF-8"); },
     reachtree_testing::ExpectedReportUtf8},
    {"OtherTerminalGetsCodePage866", [] { return OnTerminal("C"); }, ExpectedReport},
};

class ReachtreeRunTest : public testing::TestWithParam<Destination> {};

TEST_P(ReachtreeRunTest, GetsTheReport) { EXPECT_EQ(GetParam().run(), GetParam().expected()); }

INSTANTIATE_TEST_SUITE_P(Outputs, ReachtreeRunTest, testing::ValuesIn(Destinations),
                         [](const testing::TestParamInfo<Destination>& test_case) {
                           return std::string(test_case.param.name);
                         });

struct Fault {
  const char* name;
  int (*open_output)();  // the descriptor to run into; none: standard output closed
  int exit_code;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// Each failed write is the runtime error of its errno, never a death by a signal.
const Fault Faults[] = {
    {"FullDeviceStopsWithNoSpaceError", [] { return open("/dev/full", O_WRONLY); }, ENOSPC},
    {"ClosedStandardOutputStopsWithBadFileError", nullptr, EBADF},
    {"PipeWithoutReaderStopsWithBrokenPipeError",
     [] {
       int fds[2];
       if (pipe(fds) != 0) return -1;
       close(fds[0]);
       return fds[1];
     },
     EPIPE},
};

class OutputFaultTest : public testing::TestWithParam<Fault> {};

TEST_P(OutputFaultTest, StopsWithTheErrorOfTheFailedWrite) {
  int fd = -1;
  if (GetParam().open_output != nullptr) {
    fd = GetParam().open_output();
    ASSERT_GE(fd, 0) << std::strerror(errno);
  }
  Ending ending = RunReachtree(fd);
  if (fd >= 0) close(fd);
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.exit_code, GetParam().exit_code);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, testing::ValuesIn(Faults),
                         [](const testing::TestParamInfo<Fault>& test_case) {
                           return std::string(test_case.param.name);
                         });

// A limit inside a block gives a short write, one at a block's end a refused one; both are
// a file that took fewer bytes than written, and what it took stays.
class FileSizeLimitTest : public testing::TestWithParam<rlim_t> {};

TEST_P(FileSizeLimitTest, StopsWithError101AndKeepsWhatFitted) {
  rlim_t limit = GetParam();
  TemporaryFile file;
  Ending ending = RunReachtree(file.fd(), [limit] {
    rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  });
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.exit_code, runtime::DiskWriteError);
  EXPECT_EQ(file.Contents(), ExpectedReport().substr(0, limit));
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest, testing::Values(300, 256, 1));

// Fills the pipe through its write end; returns what it took.
std::string Fill(int write_end) {
  fcntl(write_end, F_SETFL, O_NONBLOCK);
  std::string filler;
  while (write(write_end, "x", 1) == 1) filler += 'x';
  fcntl(write_end, F_SETFL, 0);
  return filler;
}

// The first two fields of /proc/PID/syscall: the number of the system call the process
// is in and its first argument, or what is shown when it is in none ("running").
std::string SyscallAndFirstArgument(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, first;
  syscall >> number >> first;
  return number + " " + first;
}

// How a write(2) on standard output that waits shows in /proc/PID/syscall, seen in a child
// of this process blocked on a full pipe: the number is the kernel's for the instruction
// set, or the host's when an emulator runs the tests and the program.
std::string WaitingWriteOnStdout() {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  Fill(fds[1]);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    ssize_t written = write(STDOUT_FILENO, "x", 1);
    _exit(written == 1 ? 0 : 1);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string seen;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen = SyscallAndFirstArgument(pid);
  } while (!(testing_support::ProcessState(pid) == 'S' && seen.ends_with(" 0x1")) &&
           std::chrono::steady_clock::now() < deadline);
  kill(pid, SIGKILL);
  Wait(pid);
  close(fds[0]);
  close(fds[1]);
  return seen;
}

// Waits up to 30 s for the process to end; kills it when it does not.
Ending WaitAtMost30Seconds(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      return Wait(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return testing_support::DecodeStatus(status);
}

TEST(BreakTest, SigintEndsWithExitCode255AndNoMessage) {
  if (access("/proc/self/syscall", R_OK) != 0) GTEST_SKIP() << "no /proc/PID/syscall";
  const std::string waiting_write = WaitingWriteOnStdout();
  ASSERT_TRUE(waiting_write.ends_with(" 0x1")) << "no waiting write seen: " << waiting_write;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A full pipe, so that the program's first block waits in write(2).
  std::string filler = Fill(fds[1]);

  pid_t pid = Start(fds[1], [&] { close(fds[0]); });
  close(fds[1]);
  auto blocked = [&] { return SyscallAndFirstArgument(pid) == waiting_write; };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!blocked() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(blocked()) << "reachtree never blocked writing";
  kill(pid, SIGINT);
  // The pipe stays full until the program has ended: the break must not wait for it.
  Ending ending = WaitAtMost30Seconds(pid);
  std::string bytes = ReadAll(fds[0]);
  close(fds[0]);

  EXPECT_EQ(ending.exit_code, runtime::BreakExitCode);
  // The block that was waiting never went out, and nothing else did.
  EXPECT_EQ(bytes.size(), filler.size());
  EXPECT_EQ(bytes.find_first_not_of('x'), std::string::npos);
}

}  // namespace
