// The real varhist on a pseudo-terminal that answers like a kitty or an xterm: every image it
// sends, read back, holds the image device's chart pixel for pixel at the scale that fits.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/core/palette.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"
#include "tests/support/exit_status.h"
#include "tests/support/fixed_clock.h"
#include "tests/graphics/devices/terminal/kitty_reader.h"
#include "tests/support/png_reader.h"
#include "tests/graphics/devices/terminal/sixel_decoder.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::PngPicture;
using testing_support::TemporaryFolder;

constexpr int ChartCount = 4;
constexpr std::string_view StringEnd = "\x1b\\";

void StartVarhist(const std::map<std::string, std::string>& entries) {
  for (const char* name : {"VARHIST_DEVICE", "VARHIST_TERMINAL", "VARHIST_IMAGE_DIR", "DISPLAY",
                           "WAYLAND_DISPLAY", "TMUX"}) {
    unsetenv(name);
  }
  // The clock fixed, so that both devices draw the same four charts.
  for (const auto& [name, value] : testing_support::FixedClock("12:34:56.78")) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  for (const auto& [name, value] : entries) setenv(name.c_str(), value.c_str(), 1);
  testing_support::ExecProgram(VARHIST_BINARY, "varhist");
  _exit(127);
}

std::vector<PngPicture> ImageDeviceCharts() {
  TemporaryFolder folder;
  testing_support::ChildResult run = testing_support::RunInChild([&] {
    StartVarhist({{"VARHIST_DEVICE", "image"}, {"VARHIST_IMAGE_DIR", folder.Path()}});
  });
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  std::vector<PngPicture> charts;
  for (int chart = 1; chart <= ChartCount; ++chart) {
    std::string name = "chart-" + std::to_string(chart) + ".png";
    charts.push_back(testing_support::ReadPng(folder / name));
  }
  return charts;
}

struct Terminal {
  winsize size;
  std::string answers;  // waiting on the input before varhist starts
};

// The images varhist sends, one a chart: each a sixel sequence, or the kitty sequences that
// carry one image. A key goes once an image is complete.
class TerminalRun {
 public:
  TerminalRun(const Terminal& terminal, const std::map<std::string, std::string>& entries)
      : terminal_(terminal) {
    int slave;
    EXPECT_EQ(openpty(&master_, &slave, nullptr, nullptr, &terminal_.size), 0);
    // Waiting on its input when varhist asks, which takes what comes in its short wait: an
    // answer sent only once the question is seen could miss that wait under load.
    Send(terminal_.answers);
    child_ = fork();
    if (child_ == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      close(master_);
      close(slave);
      StartVarhist(entries);
    }
    close(slave);
  }
  ~TerminalRun() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }

  // Reads until varhist ends; its exit code, or -1 when it did not end in time (it is then
  // killed with the run). An image begins with `image_start` and ends with the string
  // terminator after `last_part`.
  int Finish(const std::string& image_start, const std::string& last_part) {
    bool closed = false;
    size_t searched = 0;
    for (int waited_ms = 0; waited_ms < 60000; waited_ms += 10) {
      pollfd master{master_, POLLIN, 0};
      if (poll(&master, 1, 10) > 0) {
        char bytes[65536];
        ssize_t n = read(master_, bytes, sizeof bytes);
        closed = n <= 0;  // the terminal's last user closed it
        if (closed) break;
        shown_.append(bytes, static_cast<size_t>(n));
      }
      for (;;) {
        size_t start = shown_.find(image_start, searched);
        size_t last = start == std::string::npos ? start : shown_.find(last_part, start);
        size_t end = last == std::string::npos ? last : shown_.find(StringEnd, last);
        if (end == std::string::npos) break;
        searched = end + StringEnd.size();
        images_.push_back(shown_.substr(start, searched - start));
        Send("a");
      }
    }
    int status;
    if (!closed || waitpid(child_, &status, 0) != child_) return -1;
    child_ = 0;
    return testing_support::DecodeStatus(status).exit_code;
  }

  const std::vector<std::string>& Images() const { return images_; }
  const std::string& Shown() const { return shown_; }

 private:
  void Send(std::string_view bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  Terminal terminal_;
  int master_ = -1;
  pid_t child_ = 0;
  std::string shown_;
  std::vector<std::string> images_;
};

// The PNG inside a kitty image's sequences: their payloads joined and decoded from base64.
std::vector<uint8_t> KittyPng(const std::string& sequences) {
  std::string payload;
  for (const testing_support::KittyChunk& chunk : testing_support::KittyChunks(sequences)) {
    payload += chunk.payload;
  }
  return testing_support::FromBase64(payload);
}

// The sixel image as 0xRRGGBB pixels, its registers read as the palette's colour numbers.
PngPicture SixelPixels(const std::string& sequence) {
  testing_support::SixelPicture sixel = testing_support::DecodeSixel(sequence);
  EXPECT_EQ(sixel.error, "");
  PngPicture picture;
  picture.valid = sixel.error.empty();
  picture.width = sixel.Width();
  picture.height = sixel.Height();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int colour = testing_support::PaletteColourOf(sixel, sixel.Register(x, y));
      picture.pixels.push_back(colour < 0 ? 0xFF000000u : graphics::DefaultPalette[colour]);
    }
  }
  return picture;
}

// Whether `shown` is `chart` enlarged `scale` times, pixel for pixel; the first pixel that
// differs otherwise.
testing::AssertionResult Enlarges(const PngPicture& shown, const PngPicture& chart, int scale) {
  if (!shown.valid || shown.width != chart.width * scale ||
      shown.height < chart.height * scale) {
    return testing::AssertionFailure() << "an image of " << shown.width << " x " << shown.height;
  }
  for (int y = 0; y < chart.height * scale; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) != chart.At(x / scale, y / scale)) {
        return testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
      }
    }
  }
  return testing::AssertionSuccess();
}

// Whether `shown` is `chart` shrunk to width x height, each pixel in the colour of one of the
// chart's pixels it covers; the first pixel that is not otherwise.
testing::AssertionResult Shrinks(const PngPicture& shown, const PngPicture& chart, int width,
                                 int height) {
  if (!shown.valid || shown.width != width || shown.height < height) {
    return testing::AssertionFailure() << "an image of " << shown.width << " x " << shown.height;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool covered = false;
      for (int from_y = y * chart.height / height; from_y <= (y + 1) * chart.height / height &&
                                                   from_y < chart.height && !covered;
           ++from_y) {
        for (int from_x = x * chart.width / width; from_x <= (x + 1) * chart.width / width &&
                                                   from_x < chart.width && !covered;
             ++from_x) {
          covered = shown.At(x, y) == chart.At(from_x, from_y);
        }
      }
      if (!covered) return testing::AssertionFailure() << "pixel " << x << ", " << y;
    }
  }
  return testing::AssertionSuccess();
}

// xterm's graphics question, which kitty logs as a parse error.
constexpr std::string_view GraphicsQuestion = "\x1b[?2;1S";

struct Case {
  const char* name;
  Terminal terminal;
  const char* drawing;  // VARHIST_TERMINAL, or "" for what the terminal answers
  bool kitty;
  bool graphics_asked;  // only where the device attributes say sixel
  int scale;            // 0: shrunk to width x height
  int width = 0, height = 0;
};

const Case Cases[] = {
    {"kitty 160 x 50 of 8 x 17, known by its answer",
     {{50, 160, 0, 0}, "\x1b[6;17;8t\x1b[4;850;1280t\x1b_Gi=31;OK\x1b\\\x1b[?62;c"}, "", true,
     false, 1},
    {"kitty full screen of 8 x 17, sizes from the driver", {{63, 240, 1920, 1071}, "\x1b[?62;c"},
     "kitty", true, false, 2},
    {"xterm as a vt340, known by its answer, within its limit of 1000",
     {{63, 240, 0, 0}, "\x1b[6;19;9t\x1b[4;1197;2160t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9c"},
     "", false, true, 1},
    {"xterm as a vt340, its limit answered in the second round",
     {{63, 240, 0, 0},
      "\x1b[6;19;9t\x1b[4;1197;2160t\x1b[?63;1;2;4;6;9c\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9c"},
     "", false, true, 1},
    {"sixel full screen, answers beat the driver",
     {{63, 240, 640, 480}, "\x1b[6;17;8t\x1b[?62;4c"}, "sixel", false, true, 2},
    {"kitty 80 x 24 of 8 x 16 shrinks",
     {{24, 80, 0, 0}, "\x1b[6;16;8t\x1b[4;384;640t\x1b_Gi=31;OK\x1b\\\x1b[?62;c"}, "", true,
     false, 0, 488, 366},
    {"sixel 80 x 24 of 8 x 16 shrinks", {{24, 80, 640, 384}, "\x1b[?62;4c"}, "", false, true, 0,
     488, 366},
    {"sixel asked of a terminal whose attributes do not say it",
     {{63, 240, 640, 480}, "\x1b[6;17;8t\x1b[?62;c"}, "sixel", false, false, 2},
};

TEST(TerminalDeviceTest, ImagesHoldTheChartsPixelForPixel) {
  ASSERT_TRUE(testing_support::FixedClockAvailable());
  std::vector<PngPicture> charts = ImageDeviceCharts();
  for (const PngPicture& chart : charts) ASSERT_TRUE(chart.valid);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> entries = {{"VARHIST_DEVICE", "terminal"},
                                                  {"TERM", "xterm-256color"}};
    if (*c.drawing != '\0') entries["VARHIST_TERMINAL"] = c.drawing;
    TerminalRun run(c.terminal, entries);
    EXPECT_EQ(c.kitty ? run.Finish("\x1b_Ga=T", "m=0;") : run.Finish("\x1bP", ""), 0);
    EXPECT_EQ(run.Shown().find(GraphicsQuestion) != std::string::npos, c.graphics_asked);
    ASSERT_EQ(run.Images().size(), charts.size());
    for (size_t i = 0; i < charts.size(); ++i) {
      const std::string& image = run.Images()[i];
      PngPicture shown = c.kitty ? testing_support::ReadPng(KittyPng(image)) : SixelPixels(image);
      EXPECT_TRUE(c.scale > 0 ? Enlarges(shown, charts[i], c.scale)
                              : Shrinks(shown, charts[i], c.width, c.height))
          << "chart " << i + 1;
    }
  }
}

}  // namespace
