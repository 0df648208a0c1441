// The image device: one PNG per shown frame, one key each, and clean failures.
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// An earlier run's image under the name is replaced, whatever kind of entry holds the name,
// and nothing else in the folder changes: a link's other name keeps the earlier bytes, a
// symbolic link's target is not written through.
TEST(ImageDeviceTest, AnEarlierImageUnderTheNameIsReplaced) {
  enum class Earlier { File, HardLink, SymbolicLink };
  for (Earlier earlier : {Earlier::File, Earlier::HardLink, Earlier::SymbolicLink}) {
    SCOPED_TRACE(static_cast<int>(earlier));
    TemporaryFolder folder;
    std::ofstream(folder / "other") << "earlier";
    if (earlier == Earlier::File) std::ofstream(folder / "chart-1.png") << "earlier";
    if (earlier == Earlier::HardLink) {
      std::filesystem::create_hard_link(folder / "other", folder / "chart-1.png");
    }
    if (earlier == Earlier::SymbolicLink) {
      std::filesystem::create_symlink("other", folder / "chart-1.png");
    }
    auto device = graphics::OpenImageDevice({folder.Path(), "chart"});
    device->Show(AllColours());
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"chart-1.png", "other"}));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "chart-1.png"));
    EXPECT_TRUE(ReadPng(folder / "chart-1.png").valid);
    std::string other;
    std::ifstream(folder / "other") >> other;
    EXPECT_EQ(other, "earlier");
  }
}

// A folder that cannot take the images stops the open with exit code 1 and its reason.
TEST(ImageDeviceDeathTest, AFolderThatCannotBeWrittenIsNamedOnStandardError) {
  struct Case {
    const char* name;
    const char* folder;  // in the test's folder
    std::string pattern;  // standard error, after the test's folder
  } cases[] = {
      {"missing", "missing",
       "^graphics_tests: cannot write images into folder \"{}/missing\": No such file or "
       "directory\n$"},
      {"a file in place of the folder", "plain",
       "^graphics_tests: cannot write images into folder \".*/plain\": Not a directory\n$"},
      {"control bytes in its name escaped", "\x1b[2Jgone",
       "images into folder \".*/\\\\x1b\\[2Jgone\": No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    std::ofstream(folder / "plain") << "x";
    std::string pattern = c.pattern;
    if (size_t at = pattern.find("{}"); at != std::string::npos) {
      pattern.replace(at, 2, folder.Path());
    }
    EXPECT_EXIT(graphics::OpenImageDevice({folder / c.folder, "chart"}),
                testing::ExitedWithCode(1), pattern);
  }
}

// The names of the entries moved away from their names in the watched folder so far.
std::set<std::string> MovedAway(int watch) {
  std::set<std::string> names;
  alignas(inotify_event) char events[4096];
  ssize_t size;
  while ((size = read(watch, events, sizeof events)) > 0) {
    for (char* at = events; at < events + size;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      if (event->len > 0) names.insert(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

TEST(ImageDeviceDeathTest, ChartThatCannotTakeItsNameIsNamedAndLeavesNoFileBehind) {
  // A non-empty folder named chart-1.png: the finished image cannot take its name, and the
  // folder is never moved away from it, not even for a moment (a stop then, or another run
  // writing the same chart, would leave it under another name).
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "chart-1.png");
  std::ofstream(folder / "chart-1.png/keep") << "x";
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(watch, folder.Path().c_str(), IN_MOVED_FROM), 0);
  auto device = graphics::OpenImageDevice({folder.Path(), "chart"});
  EXPECT_EXIT(device->Show(AllColours()), testing::ExitedWithCode(1),
              "^graphics_tests: cannot write image \"" + folder / "chart-1.png" +
                  "\": Is a directory\n$");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"chart-1.png"});
  EXPECT_EQ(MovedAway(watch).count("chart-1.png"), 0u);
  close(watch);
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

bool WriteAByte(const graphics::Framebuffer&, FILE* file) { return std::fputc('x', file) != EOF; }

// The fault signals, sent from outside (kill -SEGV and the like), come at any moment, unlike
// the faults of the running code: also between a temporary file's creation and its name's
// publication, and in the middle of its exchange with the earlier image. Images made at
// full speed, each killed at a random moment, leave only whole images.
TEST(ImageDeviceTest, FaultSignalsFromOutsideAtAnyMomentLeaveNoTemporaryFile) {
#if defined(UNDER_EMULATOR)
  GTEST_SKIP() << "the emulator loses some signals sent while the signal mask changes";
#endif
  std::mt19937 random(std::random_device{}());
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(signal_number));
    for (int run = 0; run < 40 && !HasFailure(); ++run) {
      TemporaryFolder folder;
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      pid_t child = fork();
      if (child == 0) {
        testing_support::NoCoreFiles();
        runtime::StartProgram();
        auto device = graphics::OpenImageDevice({folder.Path(), "chart"}, WriteAByte);
        graphics::Framebuffer frame(1, 1);
        device->Show(frame);  // then an earlier image to exchange with for every next one
        (void)!write(ready[1], "x", 1);
        for (;;) device->Show(frame);
      }
      close(ready[1]);
      char byte;
      EXPECT_EQ(read(ready[0], &byte, 1), 1);
      close(ready[0]);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
      kill(child, signal_number);
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      for (const std::string& name : folder.Entries()) {
        EXPECT_NE(name[0], '.') << name << " left behind";
      }
    }
  }
}

// The images get the modes of ordinary new files under the mask the device was opened with.
TEST(ImageDeviceTest, ImagePermissionsFollowTheUmask) {
  struct Case {
    mode_t mask, mode;
  } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}, {027, 0640}};
  for (const Case& c : cases) {
    TemporaryFolder folder;
    mode_t saved = umask(c.mask);
    auto device = graphics::OpenImageDevice({folder.Path(), "chart"});
    umask(saved);
    device->Show(AllColours());
    struct stat status {};
    ASSERT_EQ(stat((folder / "chart-1.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode) << "mask " << std::oct << c.mask;
  }
}

}  // namespace
