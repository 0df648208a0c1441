// varhist's device settings: its environment entries, its names, its module folder.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "varhist/device_settings.h"

namespace {

using graphics::DeviceKind;
using graphics::TerminalDrawing;

class DeviceSettingsTest : public testing::Test {
 protected:
  ~DeviceSettingsTest() override {
    for (const char* entry : {"VARHIST_DEVICE", "VARHIST_IMAGE_DIR", "VARHIST_TERMINAL"}) {
      unsetenv(entry);
    }
  }
};

TEST_F(DeviceSettingsTest, EntriesChooseTheDeviceTheFolderAndTheDrawing) {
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
       "window terminal auto\r\n"},
      {"Image", nullptr, "ascii\x1b", DeviceKind::None, ".", TerminalDrawing::Guess,
       "varhist_tests: VARHIST_DEVICE=Image is not known; accepted values: none image window "
       "terminal auto\r\nvarhist_tests: VARHIST_TERMINAL=ascii\\x1b is not known; accepted "
       "values: symbols sixel kitty\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device != nullptr ? c.device : "(unset)");
    auto set = [](const char* entry, const char* value) {
      if (value != nullptr) setenv(entry, value, 1); else unsetenv(entry);
    };
    set("VARHIST_DEVICE", c.device);
    set("VARHIST_IMAGE_DIR", c.folder);
    set("VARHIST_TERMINAL", c.drawing);
    testing::internal::CaptureStderr();
    graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(settings.kind, c.kind);
    EXPECT_EQ(settings.image.folder, c.chosen_folder);
    EXPECT_EQ(settings.terminal.drawing, c.chosen_drawing);
  }
}

TEST_F(DeviceSettingsTest, ChartsAndWindowAreNamedForTheProgram) {
  graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
  EXPECT_EQ(settings.image.stem, "chart");
  EXPECT_EQ(settings.window.title, "varhist");
}

// The build tree lays the modules out as an installed tree does, so from this test's own
// file the way leads to the modules that were built.
TEST_F(DeviceSettingsTest, ModulesAreFoundFromTheProgramsOwnFile) {
  chdir("/");
  graphics::DeviceSettings settings = varhist::DeviceSettingsFromEnvironment();
  for (const std::string& module : {settings.window_module, settings.terminal_module}) {
    EXPECT_EQ(module.find("/../"), std::string::npos) << module;
    EXPECT_TRUE(std::filesystem::is_regular_file(module)) << module;
  }
  EXPECT_EQ(std::filesystem::path(settings.window_module).filename(), "varhist-window.so");
  EXPECT_EQ(std::filesystem::path(settings.terminal_module).filename(), "varhist-terminal.so");
}

}  // namespace
