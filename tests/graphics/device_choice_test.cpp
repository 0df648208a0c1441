// The device choice: the kind the settings name, and none, after the reason, where that
// device cannot be had.
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <regex>
#include <unistd.h>

#include "graphics/core/framebuffer.h"
#include "graphics/device_choice.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

struct Opened {
  std::unique_ptr<graphics::Device> device;
  std::string errors;
};

Opened Open(const graphics::DeviceSettings& settings) {
  testing::internal::CaptureStderr();
  Opened opened{graphics::OpenDevice(settings), {}};
  opened.errors = testing::internal::GetCapturedStderr();
  return opened;
}

class DeviceChoiceTest : public testing::Test {
 protected:
  DeviceChoiceTest() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
};

TEST_F(DeviceChoiceTest, NoneIsADeviceWithoutAScreen) {
  graphics::DeviceSettings settings;
  settings.kind = graphics::DeviceKind::None;
  Opened opened = Open(settings);
  EXPECT_EQ(opened.errors, "");
  ASSERT_NE(opened.device, nullptr);
  EXPECT_TRUE(opened.device->Size().Empty());
  EXPECT_FALSE(opened.device->KeyWaiting());
}

TEST_F(DeviceChoiceTest, ImageWritesIntoTheFolderUnderTheStem) {
  testing_support::TemporaryFolder folder;
  graphics::DeviceSettings settings;
  settings.kind = graphics::DeviceKind::Image;
  settings.image = {folder.Path(), "frame"};
  Opened opened = Open(settings);
  EXPECT_EQ(opened.errors, "");
  ASSERT_FALSE(opened.device->Size().Empty());
  opened.device->Show(graphics::Framebuffer(64, 48));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"frame-1.png"});
}

// Each device that cannot be had says why in one line, with the settings' hint where the
// module does not load, and none takes its place; a module is looked for only at the path
// the settings give.
TEST_F(DeviceChoiceTest, ADeviceThatCannotBeHadGivesItsReasonAndNone) {
  struct Case {
    const char* name;
    graphics::DeviceKind kind;
    const char* display;
    const char* errors;  // a pattern for the whole of standard error
  } cases[] = {
      {"window, no display", graphics::DeviceKind::Window, nullptr,
       "graphics_tests: the window cannot be opened: neither DISPLAY nor "
       "WAYLAND_DISPLAY is set\n"},
      {"window, no module", graphics::DeviceKind::Window, ":99",
       "graphics_tests: the window device cannot be loaded: "
       "/nowhere/window\\.so: cannot open shared object file: No such file or directory "
       "\\(install window-package\\)\n"},
      {"terminal, no module", graphics::DeviceKind::Terminal, nullptr,
       "graphics_tests: the terminal device cannot be loaded: "
       "/nowhere/terminal\\.so: cannot open shared object file: No such file or directory "
       "\\(install terminal-package\\)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
    graphics::DeviceSettings settings;
    settings.kind = c.kind;
    settings.window_module = "/nowhere/window.so";
    settings.terminal_module = "/nowhere/terminal.so";
    settings.window_module_hint = "install window-package";
    settings.terminal_module_hint = "install terminal-package";
    Opened opened = Open(settings);
    unsetenv("DISPLAY");
    EXPECT_TRUE(std::regex_match(opened.errors, std::regex(c.errors))) << opened.errors;
    ASSERT_NE(opened.device, nullptr);
    EXPECT_TRUE(opened.device->Size().Empty());
  }
}

// Auto takes the window where a display is named, else the terminal where standard input and
// output both are one, else none; each device that was there and failed says why.
TEST_F(DeviceChoiceTest, AutoTriesTheWindowThenTheTerminalThenTakesNone) {
  struct Case {
    const char* name;
    const char* display;
    const char* wayland_display;
    bool input_terminal, output_terminal;
    const char* errors;  // a pattern for the whole of standard error
  } cases[] = {
      {"no display, no terminal", nullptr, nullptr, false, false, ""},
      {"an X display", ":99", nullptr, false, false,
       "[^\n]*the window device cannot be loaded[^\n]*\n"},
      {"a Wayland display", nullptr, "wayland-9", false, false,
       "[^\n]*the window device cannot be loaded[^\n]*\n"},
      {"a terminal", nullptr, nullptr, true, true,
       "[^\n]*the terminal device cannot be loaded[^\n]*\n"},
      {"a display, then a terminal", ":99", nullptr, true, true,
       "[^\n]*the window device cannot be loaded[^\n]*\n"
       "[^\n]*the terminal device cannot be loaded[^\n]*\n"},
      {"only the input a terminal", nullptr, nullptr, true, false, ""},
      {"only the output a terminal", nullptr, nullptr, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master, terminal;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    int null = open("/dev/null", O_RDWR);
    testing_support::ChildResult result = testing_support::RunInChild(
        [&] {
          dup2(c.input_terminal ? terminal : null, STDIN_FILENO);
          if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
          if (c.wayland_display != nullptr) setenv("WAYLAND_DISPLAY", c.wayland_display, 1);
          graphics::DeviceSettings settings;
          settings.window_module = "/nowhere/window.so";
          settings.terminal_module = "/nowhere/terminal.so";
          _exit(graphics::OpenDevice(settings)->Size().Empty() ? 0 : 1);
        },
        c.output_terminal ? terminal : null);
    close(null);
    close(terminal);
    close(master);
    EXPECT_EQ(result.exit_code, 0) << "none takes the place of every device";
    EXPECT_TRUE(std::regex_match(result.errors, std::regex(c.errors))) << result.errors;
  }
}

}  // namespace
