// The walk on small nets: repeats and dead ends, the depth limit, a full VisitedList.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/counter_net.h"
#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"
#include "tests/reachtree/walk_run.h"
#include "tests/support/child_process.h"

namespace reachtree {
namespace {

using reachtree_testing::CounterNet;
using reachtree_testing::WalkRun;
using runtime::Output;

// Transitions 3..7 of these nets need place 9, which stays empty.
constexpr Marking NeedsPlaceNine = MakeMarking("000000001");
constexpr Marking Nothing = MakeMarking("000000000");

// Two tokens that each reach place 3 on their own: the dead end "002000000" is met twice.
constexpr Net TwoWaysNet = {
    .InputRows = {MakeMarking("100000000"), MakeMarking("010000000"), NeedsPlaceNine,
                  NeedsPlaceNine, NeedsPlaceNine, NeedsPlaceNine, NeedsPlaceNine},
    .OutputRows = {MakeMarking("001000000"), MakeMarking("001000000"), Nothing, Nothing,
                   Nothing, Nothing, Nothing},
    .InitialMarking = MakeMarking("110000000"),
    .AutomaticMask = MakeSet("0000000"),
};

// Transition 1 is automatic and enabled at the start, so the header and the root differ.
constexpr Net AutomaticStartNet = {
    .InputRows = {MakeMarking("100000000"), MakeMarking("010000000"), NeedsPlaceNine,
                  NeedsPlaceNine, NeedsPlaceNine, NeedsPlaceNine, NeedsPlaceNine},
    .OutputRows = {MakeMarking("010000000"), MakeMarking("001000000"), Nothing, Nothing,
                   Nothing, Nothing, Nothing},
    .InitialMarking = MakeMarking("100000000"),
    .AutomaticMask = MakeSet("1000000"),
};

// Transition 1 adds a token to place 1 without end; at 99 tokens transition 2 empties it,
// back to the root's marking.
constexpr Net EndlessNet = {
    .InputRows = {Nothing, MakeMarking("\x93" "00000000"), NeedsPlaceNine, NeedsPlaceNine,
                  NeedsPlaceNine, NeedsPlaceNine, NeedsPlaceNine},
    .OutputRows = {MakeMarking("100000000"), Nothing, Nothing, Nothing, Nothing, Nothing,
                   Nothing},
    .InitialMarking = Nothing,
    .AutomaticMask = MakeSet("0000000"),
};


TEST(WalkTest, DeadEndMetAgainIsReportedAsRepeated) {
  WalkRun run(TwoWaysNet, Output::Mode::Blocks, Utf8Texts);
  EXPECT_EQ(run.sink.Bytes(),
            "\r\n"
            "M0(110000000)\r\n"
            "M0(110000000) -\r\n"
            " M1(011000000) - t1\r\n"
            "  M2(002000000) - t2 - тупиковая\r\n"
            " M3(101000000) - t2\r\n"
            "  M2(002000000) - t1 - повторилась\r\n");
  EXPECT_EQ(run.state.VisitedCount, 4);
}

TEST(WalkTest, HeaderShowsTheStartMarkingAndTheRootItsAutomaticStep) {
  WalkRun run(AutomaticStartNet, Output::Mode::Blocks, Utf8Texts);
  EXPECT_EQ(run.sink.Bytes(),
            "\r\n"
            "M0(100000000)\r\n"
            "M0(010000000) - m1\r\n"
            " M1(001000000) - t2 - тупиковая\r\n");
}

TEST(WalkTest, DepthLimitLineEndsEachBranchAndTheWalkGoesOn) {
  WalkRun run(EndlessNet, Output::Mode::Blocks, Utf8Texts);
  std::string expected = "\r\nM0(000000000)\r\n";
  for (int depth = 0; depth < DepthLimit; ++depth) {
    Marking marking = Nothing;
    marking[0] = static_cast<char>('0' + depth);
    expected += std::string(static_cast<size_t>(depth), ' ') + "M" + std::to_string(depth) + "(" +
                std::string(marking.begin(), marking.end()) + ") -" + (depth > 0 ? " t1" : "") +
                "\r\n";
  }
  // Both children of the node at depth 99 stop at the limit, even the one whose marking is
  // the root's.
  std::string limit_line = std::string(100, ' ') + "##### Слишком большая вложенность\r\n";
  expected += limit_line + limit_line;
  EXPECT_EQ(run.sink.Bytes(), expected);
  EXPECT_EQ(run.state.VisitedCount, 100);
  EXPECT_EQ(run.state.CurrentMarking, Nothing);
}

TEST(WalkTest, ExactlySixHundredMarkingsFit) {
  static constexpr Net net = CounterNet({4, 4, 3, 5});
  WalkRun run(net, Output::Mode::Blocks, Utf8Texts);
  EXPECT_EQ(run.state.VisitedCount, VisitedCapacity);
  std::string report = run.sink.Bytes();
  EXPECT_NE(report.find("M599("), std::string::npos);
  EXPECT_EQ(report.find("M600("), std::string::npos);
  // Only the marking with every counter full is dead, and it is met many times.
  size_t dead = report.find(" - тупиковая");
  ASSERT_NE(dead, std::string::npos);
  size_t line = report.rfind('\n', dead);
  EXPECT_NE(report.substr(line, dead - line).find("(404030500)"), std::string::npos);
  EXPECT_EQ(report.find(" - тупиковая", dead + 1), std::string::npos);
}

TEST(WalkTest, SixHundredAndFirstMarkingStopsWithRuntimeError201) {
  static constexpr Net net = CounterNet({4, 4, 4, 5});
  auto child = testing_support::RunInChild([] {
    static TreeState state{};
    Walk walk{net, state, runtime::StandardOutput(), Cp866Texts};
    WriteReport(walk);
  });
  EXPECT_EQ(child.exit_code, VisitedListFull);
  const std::string& out = child.output;
  size_t error_line = out.rfind("Runtime error 201 at ");
  ASSERT_NE(error_line, std::string::npos);
  EXPECT_EQ(out.size() - error_line, std::string("Runtime error 201 at 0000:0000.\r\n").size());
  // Everything printed before the stop is there, up to the end of its last line, with
  // nodes 0 to 599 and no further one.
  std::string before = out.substr(0, error_line);
  EXPECT_EQ(before.substr(before.size() - 2), "\r\n");
  EXPECT_NE(before.find("M599("), std::string::npos);
  EXPECT_EQ(before.find("M600("), std::string::npos);
}

TEST(FindVisitedTest, LooksOnlyAtEntriesInUse) {
  TreeState state{};
  Marking zeroed{};
  EXPECT_EQ(FindVisited(state, zeroed), -1);  // the zeroed entry 1 is not in use
  state.VisitedList[1] = MakeMarking("012010011");
  state.VisitedList[2] = MakeMarking("002110011");
  state.VisitedCount = 2;
  EXPECT_EQ(FindVisited(state, MakeMarking("002110011")), 2);
  EXPECT_EQ(FindVisited(state, MakeMarking("012010011")), 1);
  EXPECT_EQ(FindVisited(state, MakeMarking("003010020")), -1);
}

}  // namespace
}  // namespace reachtree
