// The real varhist binary, run in a fresh folder with each device and each way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/graphics_error.h"
#include "tests/support/png_reader.h"
#include "tests/support/temporary_folder.h"

namespace {

using runtime::GraphicsErrorExitCode;
using runtime::NoCoprocessorExitCode;
using testing_support::GraphicsErrorLine;
using testing_support::TemporaryFolder;

using Finished = testing_support::ChildResult;

// Runs varhist in `folder` with only the given entries of its own set.
Finished RunVarhist(const std::string& folder, const std::map<std::string, std::string>& entries) {
  // The environment and the folder are changed in the child, so the test process keeps its own.
  return testing_support::RunInChild([&] {
    // Cleared first, so that the settings or the desktop of whoever runs the tests cannot choose a
    // device. The case without entries depends on this. Entries not listed here are inherited.
    for (const char* name : {"VARHIST_DEVICE", "VARHIST_IMAGE_DIR", "87", "DISPLAY",
                             "WAYLAND_DISPLAY"}) {
      unsetenv(name);
    }
    for (const auto& [name, value] : entries) setenv(name.c_str(), value.c_str(), 1);
    // The folder comes first, because charts go to the current folder unless an entry names
    // another.
    if (chdir(folder.c_str()) == 0) testing_support::ExecProgram(VARHIST_BINARY, "varhist");
    // Reached only when the folder could not be entered or the program not started. _exit leaves
    // without flushing output buffers copied from the test process.
    _exit(127);
  });
}

TEST(VarhistEndToEndTest, ImageDeviceWritesFourChartsAndEndsWithZero) {
  TemporaryFolder folder;
  Finished run = RunVarhist(folder.Path(), {{"VARHIST_DEVICE", "image"}});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(folder.Entries(),
            (std::set<std::string>{"chart-1.png", "chart-2.png", "chart-3.png", "chart-4.png"}));
  for (int chart = 1; chart <= 4; ++chart) {
    auto picture = testing_support::ReadPng(folder / ("chart-" + std::to_string(chart) + ".png"));
    // Must stop the test here: an invalid picture has no pixels for At to index.
    ASSERT_TRUE(picture.valid) << chart;
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    EXPECT_EQ(picture.At(0, 0), 0xFFFFFFu) << "the frame";
    EXPECT_EQ(picture.At(320, 100), 0x000000u) << "above the fullest bar";
  }
}

TEST(VarhistEndToEndTest, ImageFolderFromTheEnvironment) {
  // Running in one folder and drawing into another shows that the entry replaces the current
  // folder rather than adding to it.
  TemporaryFolder folder, charts;
  Finished run = RunVarhist(folder.Path(),
                       {{"VARHIST_DEVICE", "image"}, {"VARHIST_IMAGE_DIR", charts.Path()}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(charts.Entries().size(), 4u);
  EXPECT_TRUE(folder.Entries().empty());
}

// The exit code and standard output must match exactly; of standard error only a part is given.
struct FailureCase {
  const char* name;
  std::map<std::string, std::string> entries;
  int exit_code;
  std::string output;
  const char* error_part;  // found in standard error, or "" for none
};

// The co-processor rows choose a working device, so only the "87" entry can stop them; an empty
// value stops the run as "N" does. A missing image folder ends with the graphics exit code but
// without the graphics line, its message going to standard error.
const FailureCase FailureCases[] = {
    {"no device by default", {}, GraphicsErrorExitCode, GraphicsErrorLine, ""},
    {"none", {{"VARHIST_DEVICE", "none"}}, GraphicsErrorExitCode, GraphicsErrorLine, ""},
    {"unknown device", {{"VARHIST_DEVICE", "plotter"}}, GraphicsErrorExitCode, GraphicsErrorLine,
     "none image"},
    {"no co-processor", {{"87", "N"}, {"VARHIST_DEVICE", "image"}}, NoCoprocessorExitCode,
     "Numeric co-processor required\r\n", ""},
    {"empty co-processor entry", {{"87", ""}, {"VARHIST_DEVICE", "image"}},
     NoCoprocessorExitCode, "Numeric co-processor required\r\n", ""},
    {"missing image folder",
     {{"VARHIST_DEVICE", "image"}, {"VARHIST_IMAGE_DIR", "/nonexistent/charts"}},
     GraphicsErrorExitCode, "", "\"/nonexistent/charts\""},
};

TEST(VarhistEndToEndTest, StopsWithTheirLinesAndCodesWritingNoChart) {
  for (const FailureCase& c : FailureCases) {
    TemporaryFolder folder;
    Finished run = RunVarhist(folder.Path(), c.entries);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
    // Needs its own branch, since searching for "" succeeds in any text.
    if (*c.error_part == '\0') {
      EXPECT_EQ(run.errors, "") << c.name;
    } else {
      EXPECT_NE(run.errors.find(c.error_part), std::string::npos) << c.name << ": " << run.errors;
      // The first line break being the last character means exactly one complete line. With empty
      // text both sides would be npos, but the check above has failed by then.
      EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": one line";
    }
    EXPECT_TRUE(folder.Entries().empty()) << c.name;
  }
}

TEST(VarhistEndToEndTest, CoprocessorEntryBeginningWithYMeansPresent) {
  for (const char* value : {"Y", "yes"}) {
    TemporaryFolder folder;
    Finished run = RunVarhist(folder.Path(), {{"87", value}, {"VARHIST_DEVICE", "image"}});
    EXPECT_EQ(run.exit_code, 0) << value;
    EXPECT_EQ(folder.Entries().size(), 4u) << value;
  }
}

// The clock fixed at a local time of day, for a chosen random sequence; the charts as images.
std::map<std::string, std::string> FixedClock(const std::string& time_of_day) {
  // The qualified name is needed: unqualified, this would call itself without end.
  std::map<std::string, std::string> entries = testing_support::FixedClock(time_of_day);
  entries["VARHIST_DEVICE"] = "image";
  return entries;
}

// A file that cannot be opened gives an empty string, so callers must check for that before
// comparing.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The charts counted are those finished before the stop: draw 903 falls in the second phase,
// leaving one, and draw 5635 in the third, leaving two.
struct ZeroDrawCase {
  const char* time_of_day;  // its seed makes draw `draw` exactly 0
  int draw;
  size_t charts;
};

// Draw 903 is a uniform sample, whose logarithm the exponential phase takes; draw 5635
// is one of the Erlang phase's.
const ZeroDrawCase ZeroDrawCases[] = {{"19:41:21.01", 903, 1}, {"04:53:07.03", 5635, 2}};

TEST(VarhistEndToEndTest, ZeroDrawStopsWithError207BeforeThePhaseChart) {
  // Without the library the clock would not be fixed and the seeds not the chosen ones, so the
  // test ends here.
  ASSERT_TRUE(testing_support::FixedClockAvailable());
  for (const ZeroDrawCase& c : ZeroDrawCases) {
    TemporaryFolder folder;
    Finished run = RunVarhist(folder.Path(), FixedClock(c.time_of_day));
    EXPECT_EQ(run.exit_code, runtime::FloatInvalid) << c.draw;
    // Matches the whole output, so nothing may precede or follow the line. The address is checked
    // for its form only.
    EXPECT_TRUE(std::regex_match(
        run.output, std::regex("Runtime error 207 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << c.draw << ": " << run.output;
    EXPECT_EQ(folder.Entries().size(), c.charts) << c.draw;
  }
}

TEST(VarhistEndToEndTest, SameTimeOfDayGivesTheSameCharts) {
  ASSERT_TRUE(testing_support::FixedClockAvailable());
  TemporaryFolder first, second;
  EXPECT_EQ(RunVarhist(first.Path(), FixedClock("12:34:56.78")).exit_code, 0);
  EXPECT_EQ(RunVarhist(second.Path(), FixedClock("12:34:56.78")).exit_code, 0);
  for (const char* chart : {"chart-1.png", "chart-2.png", "chart-3.png", "chart-4.png"}) {
    std::string bytes = Contents(first / chart);
    // Keeps two missing charts from passing as equal.
    EXPECT_FALSE(bytes.empty()) << chart;
    EXPECT_EQ(bytes, Contents(second / chart)) << chart;
  }
}

}  // namespace
