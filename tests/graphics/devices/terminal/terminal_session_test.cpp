// The terminal session on a pseudo-terminal: taken raw, given back for a terminal stop and
// taken again after it, and given back at a stop even while nobody reads the terminal.
#include "graphics/devices/terminal/terminal_session.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "runtime/start.h"
#include "tests/support/child_process.h"
#include "tests/support/exit_status.h"

namespace {

class TerminalSessionTest : public testing::Test {
 protected:
  TerminalSessionTest() { EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  ~TerminalSessionTest() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // The child runs `body` with the terminal as its standard input and output, in a process
  // group of its own, so that a terminal stop stops it.
  template <typename Body>
  void StartChild(Body body) {
    child_ = fork();
    if (child_ == 0) {
      setpgid(0, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      runtime::StartProgram();
      body();
      _exit(0);
    }
  }

  bool Raw() {
    termios modes;
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & (ICANON | ECHO)) == 0;
  }

  // What the terminal showed, read until `text` appears; false when the child ended first.
  bool ReadUntil(const std::string& text) {
    for (int waited_ms = 0; waited_ms < 20000; waited_ms += 10) {
      if (shown_.find(text) != std::string::npos) return true;
      pollfd master{master_, POLLIN, 0};
      if (poll(&master, 1, 10) > 0) {
        char bytes[4096];
        ssize_t n = read(master_, bytes, sizeof bytes);
        if (n > 0) shown_.append(bytes, static_cast<size_t>(n));
      }
      if (waitpid(child_, nullptr, WNOHANG | WNOWAIT | WEXITED) == child_) return false;
    }
    return false;
  }

  // How the child ended, within a generous time; -1 when it did not.
  int EndingSignal() {
    for (int waited_ms = 0; waited_ms < 20000; waited_ms += 10) {
      int status;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = 0;
        return testing_support::DecodeStatus(status).signal;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  int master_ = -1, slave_ = -1;
  pid_t child_ = 0;
  std::string shown_;
};

TEST_F(TerminalSessionTest, ATerminalStopGivesTheTerminalBackAndTheContinueTakesItAgain) {
  StartChild([] {
    if (!graphics::BeginTerminalSession().empty()) _exit(2);
    graphics::WriteToTerminal("READY");
    for (;;) {
      pollfd notices{graphics::RedrawNotices(), POLLIN, 0};
      if (poll(&notices, 1, -1) > 0) {
        graphics::TakeRedrawNotices();
        graphics::WriteToTerminal("REDRAW");
      }
    }
  });
  ASSERT_TRUE(ReadUntil("READY"));
  EXPECT_TRUE(Raw());
  EXPECT_NE(shown_.find("\x1b[?1049h\x1b[?25l"), std::string::npos);

  kill(child_, SIGTSTP);
  int status;
  ASSERT_EQ(waitpid(child_, &status, WUNTRACED), child_);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_TRUE(ReadUntil("\x1b[?1049l"));
  EXPECT_FALSE(Raw()) << "cooked while stopped";

  shown_.clear();
  kill(child_, SIGCONT);
  ASSERT_TRUE(ReadUntil("REDRAW"));
  EXPECT_TRUE(Raw());
  EXPECT_NE(shown_.find("\x1b[?1049h\x1b[?25l"), std::string::npos);

  kill(child_, SIGTERM);
  EXPECT_EQ(EndingSignal(), SIGTERM);
  EXPECT_FALSE(Raw());
}

TEST_F(TerminalSessionTest, TheTerminalIsTakenAndGivenBackWithTheClearingAskedFirst) {
  StartChild([] {
    if (!graphics::BeginTerminalSession().empty()) _exit(2);
    graphics::WriteToTerminal("READY");
    graphics::ClearAtGiveBack("<clear>");
    graphics::ClearAtGiveBack("<another>");  // the first stays
    graphics::EndTerminalSession();
    graphics::WriteToTerminal("DONE");
    for (;;) pause();
  });
  ASSERT_TRUE(ReadUntil("DONE"));
  EXPECT_EQ(shown_, "\x1b[?1049h\x1b[?25l\x1b[2JREADY<clear>\x1b[0m\x1b[?25h\x1b[?1049lDONE");
  EXPECT_FALSE(Raw());
}

// Nobody reads the terminal, as on a stalled connection, so the child's write of more than
// the terminal holds waits; a termination still ends it, with the modes given back.
TEST_F(TerminalSessionTest, AStopWhileTheTerminalTakesNoOutputStillEnds) {
  StartChild([] {
    if (!graphics::BeginTerminalSession().empty()) _exit(2);
    graphics::WriteToTerminal(std::string(8 << 20, 'x'));
  });
  // Raw comes before the writes, and nothing else in the child sleeps.
  bool waiting = false;
  for (int waited_ms = 0; waited_ms < 20000 && !waiting; waited_ms += 10) {
    waiting = Raw() && testing_support::ProcessState(child_) == 'S';
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(waiting);
  kill(child_, SIGTERM);
  EXPECT_EQ(EndingSignal(), SIGTERM);
  EXPECT_FALSE(Raw());
}

}  // namespace
