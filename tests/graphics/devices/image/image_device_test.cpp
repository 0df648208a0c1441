// The image device: one PNG per shown frame, one key each, and clean failures.
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

#include "graphics/devices/image/image.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "runtime/start.h"
#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::ReadPng;
using testing_support::TemporaryFolder;

graphics::Framebuffer AllColours() {
  graphics::Framebuffer frame(640, 480);
  for (int colour = 0; colour < graphics::ColourCount; ++colour) {
    frame.FillRect(colour * 40, 0, colour * 40 + 39, 479, static_cast<uint8_t>(colour));
  }
  return frame;
}

TEST(ImageDeviceTest, EachShownFrameBecomesTheNextNumberedPngWithOneKey) {
  TemporaryFolder folder;
  auto device = graphics::OpenImageDevice({folder.Path(), "chart"});
  EXPECT_FALSE(device->KeyWaiting());
  graphics::Framebuffer frame = AllColours();
  for (int chart = 1; chart <= 2; ++chart) {
    device->Show(frame);
    ASSERT_TRUE(device->KeyWaiting());
    device->ReadKey();
    EXPECT_FALSE(device->KeyWaiting()) << "exactly one key per chart";
    frame.FillRect(0, 0, 9, 9, 15);
  }
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"chart-1.png", "chart-2.png"}));

  auto first = ReadPng(folder / "chart-1.png"), second = ReadPng(folder / "chart-2.png");
  ASSERT_TRUE(first.valid && second.valid);
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 480);
  for (int colour = 0; colour < graphics::ColourCount; ++colour) {
    EXPECT_EQ(first.At(colour * 40 + 20, 240), graphics::DefaultPalette[colour]);
  }
  EXPECT_EQ(first.At(5, 5), graphics::DefaultPalette[0]);
  EXPECT_EQ(second.At(5, 5), graphics::DefaultPalette[15]);
}

TEST(ImageDeviceDeathTest, MissingFolderIsNamedOnStandardError) {
  TemporaryFolder folder;
  std::string missing = folder / "missing";
  EXPECT_EXIT(graphics::OpenImageDevice({missing, "chart"}), testing::ExitedWithCode(1),
              "^graphics_tests: cannot write images into folder \"" + missing +
                  "\": No such file or directory\r\n$");
}

TEST(ImageDeviceDeathTest, FileInPlaceOfTheFolderFails) {
  TemporaryFolder folder;
  std::ofstream(folder / "plain") << "x";
  EXPECT_EXIT(graphics::OpenImageDevice({folder / "plain", "chart"}), testing::ExitedWithCode(1),
              "^graphics_tests: cannot write images into folder \".*/plain\": Not a "
              "directory\r\n$");
}

TEST(ImageDeviceDeathTest, ChartThatCannotTakeItsNameIsNamedAndLeavesNoFileBehind) {
  // A non-empty folder named chart-1.png: the finished image cannot take its name.
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "chart-1.png");
  std::ofstream(folder / "chart-1.png/keep") << "x";
  auto device = graphics::OpenImageDevice({folder.Path(), "chart"});
  EXPECT_EXIT(device->Show(AllColours()), testing::ExitedWithCode(1),
              "^graphics_tests: cannot write image \"" + folder / "chart-1.png" +
                  "\": Is a directory\r\n$");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"chart-1.png"});
}

TEST(ImageDeviceDeathTest, FolderNameIsShownWithItsControlBytesEscaped) {
  TemporaryFolder folder;
  std::string missing = folder / "\x1b[2Jgone";
  EXPECT_EXIT(graphics::OpenImageDevice({missing, "chart"}), testing::ExitedWithCode(1),
              "images into folder \".*/\\\\x1b\\[2Jgone\": No such file");
}

// A stop that comes while the image is being written: a signal, or a library's abort.
bool WriteThenTerminate(const graphics::Framebuffer&, FILE* file) {
  std::fputs("half an image", file);
  std::fflush(file);
  raise(SIGTERM);
  return true;
}
bool WriteThenAbort(const graphics::Framebuffer&, FILE* file) {
  std::fputs("half an image", file);
  std::fflush(file);
  std::abort();
}

TEST(ImageDeviceTest, StopWhileAnImageIsWrittenLeavesNoFileBehind) {
  struct StopCase {
    graphics::ImageWriter write;
    int signal;
  };
  for (StopCase c : {StopCase{WriteThenTerminate, SIGTERM}, StopCase{WriteThenAbort, SIGABRT}}) {
    TemporaryFolder folder;
    auto result = testing_support::RunInChild([&] {
      testing_support::NoCoreFiles();
      runtime::StartProgram();
      auto device = graphics::OpenImageDevice({folder.Path(), "chart"}, c.write);
      device->Show(AllColours());
    });
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{});
  }
}

}  // namespace
