// The blanks that indent a node's line.
#include <gtest/gtest.h>

#include <string>

#include "reachtree/print_node.h"

namespace reachtree {
namespace {

TEST(BlanksTest, GivesExactlyNBlanks) {
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(255), std::string(255, ' '));
}

}  // namespace
}  // namespace reachtree
