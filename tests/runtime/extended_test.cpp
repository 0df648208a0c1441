// The extended type's decimal constants.
#include <gtest/gtest.h>

#include "runtime/extended.h"
#include "tests/support/exact_extended.h"

using runtime::Extended;

namespace {

using testing_support::ExactExtended;

TEST(ExtendedTest, DecimalConstantsAreTheNearestValuesWithA64BitSignificand) {
  // The programs' constants as ratios; where long double is as wide or wider, its literal
  // too, rounded twice where it is wider: to long double, then to Extended.
  struct Constant {
    Extended ratio, nearest;
#if __LDBL_MANT_DIG__ >= 64
    Extended literal;
#endif
  };
#if __LDBL_MANT_DIG__ >= 64
#define LITERAL(x) , x
#else
#define LITERAL(x)
#endif
  const Constant constants[] = {
      {runtime::Ratio(83, 1000), ExactExtended(0xa9fbe76c8b439581, -67) LITERAL(0.083L)},
      {runtime::Ratio(3, 100), ExactExtended(0xf5c28f5c28f5c28f, -69) LITERAL(0.03L)},
      {runtime::Ratio(15, 100), ExactExtended(0x999999999999999a, -66) LITERAL(0.15L)},
      {runtime::Ratio(2, 100), ExactExtended(0xa3d70a3d70a3d70a, -69) LITERAL(0.02L)}};
#undef LITERAL
  for (const Constant& c : constants) {
    EXPECT_EQ(c.ratio, c.nearest) << static_cast<double>(c.nearest);
#if __LDBL_MANT_DIG__ >= 64
    EXPECT_EQ(c.literal, c.nearest) << static_cast<double>(c.nearest);
#endif
  }
}

}  // namespace
