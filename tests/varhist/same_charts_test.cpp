// The four charts' counts and the run's stop at a few hundred clock times, as a cross build
// computes them (aarch64, armhf and s390x under qemu, i386 on this kernel, wasm32 under node)
// and as this build does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/exit_codes.h"
#include "runtime/generator.h"
#include "tests/runtime/previous_seed.h"
#include "tests/support/child_process.h"
#include "varhist/stores.h"

namespace {

using runtime::TimeOfDay;
using testing_support::PreviousSeed;
using varhist::ErlangOrder;
using varhist::SampleCount;

constexpr int UniformDraws = SampleCount;
constexpr int AllDraws = SampleCount + ErlangOrder * SampleCount;

// The clock time whose seed this is, where there is one.
std::optional<TimeOfDay> TimeOfSeed(uint32_t seed) {
  TimeOfDay time{static_cast<int>(seed >> 8 & 0xFF), static_cast<int>(seed & 0xFF),
                 static_cast<int>(seed >> 24), static_cast<int>(seed >> 16 & 0xFF)};
  if (time.hour > 23 || time.minute > 59 || time.second > 59 || time.hundredths > 99) return {};
  return time;
}

struct ChosenTime {
  TimeOfDay time;
  int draw;  // the draw that makes it special, counted from 1; 0 for none
};

// The clock times whose draw number `first` to `last` is made from `seed`.
std::vector<ChosenTime> TimesReaching(uint32_t seed, int first, int last) {
  std::vector<ChosenTime> times;
  for (int draw = 1; draw <= last; ++draw) {
    seed = PreviousSeed(seed);
    auto time = TimeOfSeed(seed);
    if (draw >= first && time) times.push_back({*time, draw});
  }
  return times;
}

// The clock times of which one of the draws `first` to `last` is made from one of the
// seeds `lowest` to `highest` (as signed), at most `wanted` of them, spread over all found.
std::vector<ChosenTime> TimesReachingAny(int32_t lowest, int32_t highest, int first, int last,
                                        size_t wanted) {
  std::vector<ChosenTime> found;
  for (int64_t seed = lowest; seed <= highest; ++seed) {
    for (const ChosenTime& time : TimesReaching(static_cast<uint32_t>(seed), first, last)) {
      found.push_back(time);
    }
  }
  if (found.size() <= wanted) return found;
  std::vector<ChosenTime> spread;
  for (size_t i = 0; i < wanted; ++i) spread.push_back(found[i * found.size() / wanted]);
  return spread;
}

// The draw's value, an exact double: (the seed as signed + 2^31) * 2^-32.
double DrawValue(uint32_t seed) {
  return (static_cast<double>(static_cast<int32_t>(seed)) + 0x1p31) * 0x1p-32;
}

// The value of draw number `draw` from the clock time, as the uniform phase stores it.
float StoredDraw(const TimeOfDay& time, int draw) {
  runtime::CongruentialGenerator generator(runtime::SeedFromTime(time));
  for (int i = 0; i < draw; ++i) generator.Draw();
  return static_cast<float>(DrawValue(generator.Seed()));
}

std::string Text(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hour, time.minute, time.second,
                time.hundredths);
  return text;
}

// The seed whose draw is 0, and the seeds whose draws are stored as 0.5 and as 1.0.
constexpr int32_t ZeroDraw = INT32_MIN;
constexpr int32_t HalfLowest = -64, HalfHighest = 128;  // 0.5 - 2^-26 to 0.5 + 2^-25
constexpr int32_t OneLowest = INT32_MAX - 127;          // 1 - 2^-25 and above

struct TimeGroup {
  const char* name;
  std::vector<ChosenTime> times;
  int charts;         // the charts shown before the stop
  int exit_code;
  float stored_draw;  // what the special draw is stored as
};

std::vector<TimeGroup> ChosenTimes() {
  std::vector<ChosenTime> spread;
  for (int i = 0; i < 150; ++i) {
    int hundredths = i * 57601 % (24 * 360000);  // steps of about 9.6 minutes, all fields vary
    spread.push_back({{hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                       hundredths % 100},
                      0});
  }
  return {
      {"over the day", spread, 4, 0, 0},
      {"a uniform draw of 0", TimesReachingAny(ZeroDraw, ZeroDraw, 1, UniformDraws, 40), 1,
       runtime::FloatInvalid, 0.0f},
      {"an Erlang draw of 0",
       TimesReachingAny(ZeroDraw, ZeroDraw, UniformDraws + 1, AllDraws, 40), 2,
       runtime::FloatInvalid, 0.0f},
      {"a uniform draw stored as 0.5",
       TimesReachingAny(HalfLowest, HalfHighest, 1, UniformDraws, 40), 4, 0, 0.5f},
      {"a uniform draw stored as 1.0",
       TimesReachingAny(OneLowest, INT32_MAX, 1, UniformDraws, 40), 4, 0, 1.0f},
  };
}

struct ChartRun {
  int exit_code;
  std::string output;
};

// The command words of a build's chart_counts: its emulator's, then the program.
std::vector<std::string> CommandOf(const std::string& command_file) {
  std::vector<std::string> words;
  std::ifstream file(command_file);
  for (std::string word; std::getline(file, word);) words.push_back(word);
  return words;
}

ChartRun RunAt(const std::vector<std::string>& command, const TimeOfDay& time) {
  std::string argument = Text(time);
  auto result = testing_support::RunInChild([&] {
    std::vector<char*> words;
    for (const std::string& word : command) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(argument.data());
    words.push_back(nullptr);
    execv(words[0], words.data());
    _exit(127);
  });
  // The code location of a runtime error is the build's own.
  static const std::regex location("at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  return {result.exit_code, std::regex_replace(result.output, location, "at SSSS:OOOO.")};
}

int ChartLines(const std::string& output) {
  int lines = 0;
  for (size_t at = output.find("chart "); at != std::string::npos;
       at = output.find("chart ", at + 1)) {
    ++lines;
  }
  return lines;
}

// Every count and stop of the target's build (made by the script named) as in this one.
void ExpectSameCharts(const std::string& target, const std::string& script) {
  const std::string build = CROSS_BUILD_PREFIX + target;
  const std::vector<std::string> foreign =
      CommandOf(build + "/tests/varhist/chart_counts.command");
  if (foreign.empty() || access(foreign.back().c_str(), R_OK) != 0) {
    GTEST_SKIP() << "no " << target << " build of chart_counts in " << build << "; "
                 << script << " makes one";
  }
  const std::vector<std::string> own = CommandOf(OWN_CHART_COUNTS_COMMAND);
  ASSERT_FALSE(own.empty());

  for (const TimeGroup& group : ChosenTimes()) {
    ASSERT_FALSE(group.times.empty()) << "no clock time with " << group.name;
    for (const ChosenTime& chosen : group.times) {
      const std::string time = Text(chosen.time);
      if (chosen.draw > 0) {
        ASSERT_EQ(StoredDraw(chosen.time, chosen.draw), group.stored_draw)
            << time << " draw " << chosen.draw;
      }
      ChartRun expected = RunAt(own, chosen.time);
      ASSERT_EQ(expected.exit_code, group.exit_code) << time << ", " << group.name;
      ASSERT_EQ(ChartLines(expected.output), group.charts) << time << ", " << group.name;
      ChartRun actual = RunAt(foreign, chosen.time);
      EXPECT_EQ(actual.exit_code, expected.exit_code) << time << ", " << group.name;
      EXPECT_EQ(actual.output, expected.output) << time << ", " << group.name;
    }
  }
}

TEST(SameChartsTest, OnAarch64) { ExpectSameCharts("aarch64", "scripts/cross aarch64"); }

TEST(SameChartsTest, OnArmhf) { ExpectSameCharts("armhf", "scripts/cross armhf"); }

TEST(SameChartsTest, OnI386) { ExpectSameCharts("i386", "scripts/cross i386"); }

TEST(SameChartsTest, OnS390x) { ExpectSameCharts("s390x", "scripts/cross s390x"); }

// The web build's program is a script that node runs.
TEST(SameChartsTest, OnWasm32) { ExpectSameCharts("web", "scripts/web"); }

}  // namespace
