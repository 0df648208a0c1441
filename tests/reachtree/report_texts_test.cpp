// The report's Cyrillic texts: code page 866 the same letters as UTF-8, at their lengths.
#include <gtest/gtest.h>

#include <string>

#include "reachtree/report_texts.h"
#include "tests/reachtree/expected_report.h"

namespace reachtree {
namespace {

TEST(ReportTextsTest, CyrillicTextsHaveTheirLengthsInCodePage866) {
  EXPECT_EQ(Cp866Texts.Repeated, reachtree_testing::Cp866(std::string(Utf8Texts.Repeated)));
  EXPECT_EQ(Cp866Texts.DeadEnd, reachtree_testing::Cp866(std::string(Utf8Texts.DeadEnd)));
  EXPECT_EQ(Cp866Texts.TooDeep, reachtree_testing::Cp866(std::string(Utf8Texts.TooDeep)));
  EXPECT_EQ(Cp866Texts.Repeated.size(), 14u);
  EXPECT_EQ(Cp866Texts.DeadEnd.size(), 12u);
  EXPECT_EQ(Cp866Texts.TooDeep.size(), 33u);
}

}  // namespace
}  // namespace reachtree
