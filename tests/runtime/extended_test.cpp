// The extended type's decimal constants.
#include <gtest/gtest.h>

#include "runtime/extended.h"

using runtime::Extended;

namespace {

TEST(ExtendedTest, DecimalConstantsAreTheNearestValuesWithA64BitSignificand) {
  // Where long double is wider, the literal is rounded twice: to it, then to Extended.
  struct Constant {
    Extended decimal, nearest;
  };
  const Constant constants[] = {{0.083L, 0xa.9fbe76c8b439581p-7L},
                                {0.03L, 0xf.5c28f5c28f5c28fp-9L},
                                {0.15L, 0x9.99999999999999ap-6L},
                                {0.02L, 0xa.3d70a3d70a3d70ap-9L}};
  for (const Constant& c : constants) {
    EXPECT_EQ(c.decimal, c.nearest) << static_cast<double>(c.decimal);
  }
}

}  // namespace
