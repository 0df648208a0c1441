// varhist's device settings: its environment entries, its names, its module folder.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "graphics/core/framebuffer.h"
#include "tests/support/temporary_folder.h"
#include "varhist/device_settings.h"

namespace {

using graphics::DeviceKind;
using graphics::TerminalDrawing;

// Each entry a test sets is process-wide, so the fixture undoes the changes in its destructor,
// which gtest runs after each test, even one whose assertion failed.
class DeviceSettingsTest : public testing::Test {
 protected:
  ~DeviceSettingsTest() override {
    // These are removed, not put back, so the next test starts with all three unset.
    for (const char* entry : {"VARHIST_DEVICE", "VARHIST_IMAGE_DIR", "VARHIST_TERMINAL"}) {
      unsetenv(entry);
    }
    // An unset DISPLAY and an empty one are kept apart: no stored value means that it was unset
    // and must be so again.
    if (display_) {
      setenv("DISPLAY", display_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

 private:
  // Filled while the fixture is constructed, before the test body can change DISPLAY. It holds a
  // copy, since a later setenv may invalidate the pointer that getenv gave.
  std::optional<std::string> display_ =
      std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
};

TEST_F(DeviceSettingsTest, EntriesChooseTheDeviceTheFolderAndTheDrawing) {
  // A null entry is left unset and "" is set but empty; both give the defaults. An unknown device
  // gives None, not Auto, and an unknown drawing gives Guess. Names are matched by case, so
  // "Image" is refused. The last row gets both messages, the device's first, with its escape byte
  // written as the four characters \x1b.
  struct Case {
    const char* device;
    const char* folder;
    const char* drawing;
    DeviceKind kind;
    const char* chosen_folder;
    TerminalDrawing chosen_drawing;
    const char* errors;
  } cases[] = {
      {nullptr, nullptr, nullptr, DeviceKind::Auto, ".", TerminalDrawing::Guess, ""},
      {"", "", "", DeviceKind::Auto, ".", TerminalDrawing::Guess, ""},
      {"image", "/tmp/charts", "kitty", DeviceKind::Image, "/tmp/charts",
       TerminalDrawing::Kitty, ""},
      {"window", nullptr, "sixel", DeviceKind::Window, ".", TerminalDrawing::Sixel, ""},
      {"terminal", nullptr, "symbols", DeviceKind::Terminal, ".", TerminalDrawing::Symbols, ""},
      {"none", nullptr, nullptr, DeviceKind::None, ".", TerminalDrawing::Guess, ""},
      {"printer", nullptr, nullptr, DeviceKind::None, ".", TerminalDrawing::Guess,
       "varhist_tests: VARHIST_DEVICE=printer is not known; accepted values: none image "
       "window terminal auto\n"},
      {"Image", nullptr, "ascii\x1b", DeviceKind::None, ".", TerminalDrawing::Guess,
       "varhist_tests: VARHIST_DEVICE=Image is not known; accepted values: none image window "
       "terminal auto\nvarhist_tests: VARHIST_TERMINAL=ascii\\x1b is not known; accepted "
       "values: symbols sixel kitty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device != nullptr ? c.device : "(unset)");
    // Removes the entry for a null value, so that nothing is left over from the row before.
    auto set = [](const char* entry, const char* value) {
      if (value != nullptr) setenv(entry, value, 1); else unsetenv(entry);
    };
    set("VARHIST_DEVICE", c.device);
    set("VARHIST_IMAGE_DIR", c.folder);
    set("VARHIST_TERMINAL", c.drawing);
    // gtest allows one capture of standard error at a time, so each row ends its own before the
    // next begins.
    testing::internal::CaptureStderr();
    graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(settings.kind, c.kind);
    EXPECT_EQ(settings.image.folder, c.chosen_folder);
    EXPECT_EQ(settings.terminal.drawing, c.chosen_drawing);
  }
}

// Through the device choice: the image device's files in the folder, and the title that the
// window module's entry is given (a stand-in module's, which only says what it got).
TEST_F(DeviceSettingsTest, ChartsAndWindowAreNamedForTheProgram) {
  testing_support::TemporaryFolder folder;
  setenv("VARHIST_DEVICE", "image", 1);
  setenv("VARHIST_IMAGE_DIR", folder.Path().c_str(), 1);
  std::unique_ptr<graphics::Device> image =
      graphics::OpenDevice(varhist::DeviceSettingsFromEnvironment());
  for (int chart = 1; chart <= 2; ++chart) image->Show(graphics::Framebuffer(640, 480));
  image->Close();
  // Comparing the whole set also catches a file too many or a wrong first number.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"chart-1.png", "chart-2.png"}));

  setenv("VARHIST_DEVICE", "window", 1);
  setenv("DISPLAY", ":99", 1);  // named only: the stand-in opens no display
  graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
  // Only the module's path is replaced; the title still comes from varhist's own settings.
  settings.window_module = TITLE_WINDOW_MODULE;
  testing::internal::CaptureStderr();
  // The returned device is dropped at once, so whatever its end writes is captured too.
  graphics::OpenDevice(settings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "window titled varhist\n");
}

// The build tree lays the modules out as an installed tree does, so from this test's own
// file the way leads to the modules that were built.
TEST_F(DeviceSettingsTest, ModulesAreFoundFromTheProgramsOwnFile) {
  // From the root folder, a module path relative to the folder the tests were started in would no
  // longer lead to the file.
  chdir("/");
  graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
  for (const std::string& module : {settings.window_module, settings.terminal_module}) {
    // The path must come with its parent steps already resolved.
    EXPECT_EQ(module.find("/../"), std::string::npos) << module;
    EXPECT_TRUE(std::filesystem::is_regular_file(module)) << module;
  }
  EXPECT_EQ(std::filesystem::path(settings.window_module).filename(), "varhist-window.so");
  EXPECT_EQ(std::filesystem::path(settings.terminal_module).filename(), "varhist-terminal.so");
}

}  // namespace
