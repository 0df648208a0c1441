// The built-in net's whole report, byte for byte, and the write pieces of its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "tests/reachtree/expected_report.h"
#include "tests/reachtree/walk_run.h"

namespace reachtree {
namespace {

using reachtree_testing::ExpectedReport;
using reachtree_testing::WalkRun;
using runtime::Output;

// A file takes the report in blocks, a device line by line: the same bytes either way.
TEST(ReportTest, FileAndDeviceGetTheWholeReportByteForByte) {
  const std::string expected = ExpectedReport();
  // Checks the expected text itself, so that a slip in its table or in the re-encoding stops here
  // and is not taken for a fault of the walk.
  ASSERT_EQ(expected.size(), 897u);
  for (Output::Mode mode : {Output::Mode::Blocks, Output::Mode::Device}) {
    WalkRun run(BuiltInNet, mode, Cp866Texts);
    EXPECT_EQ(run.sink.Bytes(), expected) << (mode == Output::Mode::Blocks ? "file" : "device");
  }
}

TEST(ReportTest, Utf8TextsChangeOnlyTheCyrillicLetters) {
  // Both expected reports come from one table, so a match here and in the test above means that
  // only the letters' encoding differs.
  WalkRun run(BuiltInNet, Output::Mode::Blocks, Utf8Texts);
  EXPECT_EQ(run.sink.Bytes(), reachtree_testing::ExpectedReportUtf8());
}

TEST(ReportTest, EveryHeaderNodeAndPartIsItsOwnPiece) {
  // Device mode, because the sink's list of writes then shows the pieces one by one; in blocks
  // they would arrive joined.
  WalkRun run(BuiltInNet, Output::Mode::Device, Cp866Texts);
  const std::vector<std::string>& w = run.sink.writes;
  ASSERT_GE(w.size(), 12u);
  // The empty line, the header, the root (no " t", no " m"), line 4, then line 5.
  std::vector<std::string> first(w.begin(), w.begin() + 12);
  // A node's piece holds its leading blanks, its marking and " -". The line end is a piece of its
  // own, except after a repeated marking, where it goes out together with the note.
  EXPECT_EQ(first, (std::vector<std::string>{
                       "\r\n", "M0(012010011)\r\n", "M0(012010011) -", "\r\n",
                       " M1(002110011) -", " t2", "\r\n",
                       "  M0(012010011) -", " t4", " m3",
                       std::string(Cp866Texts.Repeated) + "\r\n",
                       "  M2(003010020) -"}));
  // The rest of the M2 line: the fired transition 5, then the automatic 3 and 6, each written
  // separately.
  EXPECT_EQ(w[12], " t5");
  EXPECT_EQ(w[13], " m3");
  EXPECT_EQ(w[14], " m6");
}

TEST(ReportTest, WalkFindsTenMarkingsAndRestoresTheRoot) {
  WalkRun run(BuiltInNet, Output::Mode::Blocks, Cp866Texts);
  EXPECT_EQ(run.state.VisitedCount, 10);
  // The list counts from 1, so marking Mk of the report is entry k + 1: M0 is entry 1 and M9 is
  // entry 10.
  EXPECT_EQ(run.state.VisitedList[1], MakeMarking("012010011"));
  EXPECT_EQ(run.state.VisitedList[10], MakeMarking("004001120"));
  // The walk has to undo each firing on its way back up, which leaves the start marking in place
  // at the end.
  EXPECT_EQ(run.state.CurrentMarking, BuiltInNet.InitialMarking);
}

}  // namespace
}  // namespace reachtree
