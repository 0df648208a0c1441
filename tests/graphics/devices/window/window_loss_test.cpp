// X errors under a private Xvfb: one on another resource is reported and passed over, one on
// the device's own window, destroyed by another client, ends the run as the break does.
#include "graphics/devices/window/window_loss.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "tests/support/child_process.h"

namespace {

class WindowLossTest : public testing::Test {
 protected:
  // One Xvfb for the suite, on the display number it chooses, with only its built-in fonts.
  static void SetUpTestSuite() {
    int number[2];
    ASSERT_EQ(pipe(number), 0);
    server_ = fork();
    if (server_ == 0) {
      close(number[0]);
      // Quiet: it tells of each display number it finds taken.
      dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
      std::string fd = std::to_string(number[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
             "-nolisten", "tcp", "-fp", "built-ins", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(number[1]);
    std::string display = ":";
    pollfd told{number[0], POLLIN, 0};
    char digit;
    while (poll(&told, 1, 30000) > 0 && read(number[0], &digit, 1) == 1 && digit != '\n') {
      display += digit;
    }
    close(number[0]);
    ASSERT_GT(display.size(), 1u) << "Xvfb told no display";
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  // In a child, which has its own connection: a window watched as the device watches its
  // own, then `provoke` with the window's display and X window.
  template <typename Provoke>
  static testing_support::ChildResult WithWatchedWindow(Provoke provoke) {
    return testing_support::RunInChild([&] {
      graphics::WatchDisplayLoss();
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(2);
      SDL_Window* window = SDL_CreateWindow("loss", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) _exit(3);
      graphics::WatchWindowLoss(window);
      provoke(info.info.x11.display, info.info.x11.window);
      XSync(info.info.x11.display, False);
      _exit(0);
    });
  }

  static pid_t server_;
};

pid_t WindowLossTest::server_ = 0;

TEST_F(WindowLossTest, AnErrorOnAnotherResourceIsReportedAndPassedOver) {
  testing_support::ChildResult result = WithWatchedWindow([](Display* display, Window) {
    XFreePixmap(display, 0x7654321);  // no pixmap of that id
  });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(std::regex_match(
      result.errors, std::regex("window_loss_test: X error passed over: [^\r\n]+ \\(request "
                                "54\\)\n")))
      << result.errors;
}

TEST_F(WindowLossTest, TheOwnWindowDestroyedByAnotherClientEndsAsTheBreak) {
  testing_support::ChildResult result = WithWatchedWindow([](Display* display, Window own) {
    Display* other = XOpenDisplay(nullptr);
    XDestroyWindow(other, own);
    XSync(other, False);
    XMapWindow(display, own);  // the window is gone: the server refuses
  });
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.errors, "window_loss_test: the window went away\n");
}

}  // namespace
