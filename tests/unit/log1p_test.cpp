// log1p: the two reports, and otherwise the platform's result unchanged.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math_c99.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::same_bits;

// Below -1 the logarithm has no real value, so the expected pair is NaN and EDOM; at -1 it has a
// pole, so the pair is -infinity and ERANGE. -1.0000000000000002 is the double next below -1,
// which pins the boundary between the two reports.
TEST(Log1p, ReportsBelowAndAtMinusOne) {
  struct Case {
    double x;
    int expected_errno;
    bool nan_result;
  } cases[] = {
      {-1.5, EDOM, true},
      {-kInf, EDOM, true},
      {-1.0000000000000002, EDOM, true},
      {-1.0, ERANGE, false},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_log1p(c.x);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
      if (c.nan_result)
        EXPECT_TRUE(std::isnan(r)) << c.x;
      else
        EXPECT_TRUE(std::isinf(r) && r < 0) << c.x;
    }
}

TEST(Log1p, ComputedInDoubleByTheElementaryRoutine) {
  // -1 + 2^-53 is the double next above -1: 1 + x is 2^-53 there and the result about -36.7, still
  // finite and unreported.
  const double inputs[] = {-1.0 + 0x1p-53,
                           -0.5,
                           -0.0,
                           0.0,
                           4.9e-324,
                           -4.9e-324,
                           1e-300,
                           0x1p-30,
                           0.75,
                           1.0,
                           1e10,
                           std::numeric_limits<double>::max(),
                           kInf};
  // Subnormals included: there is no narrowing on this road, so nothing
  // is reported and errno keeps what it held.
  for (int preset : errno_presets) {
    for (double x : inputs) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_log1p(x), vorna::math::routines::log1p(x))) << x;
      EXPECT_EQ(errno, preset) << x;
    }
    // A NaN argument is held to giving NaN, not to a bit pattern, and unlike x below -1 it must
    // leave errno alone.
    errno = preset;
    EXPECT_TRUE(std::isnan(vorna_log1p(kNan)));
    EXPECT_EQ(errno, preset);
  }
  EXPECT_THAT(vorna_log1p(-1.0 + 0x1p-53),
              vorna::testing::is_accurate(vorna::testing::function::log1p, -1.0 + 0x1p-53));
}

TEST(Log1p, LongDoubleInstanceForTheKernels) {
  const vorna::math::promoted_call_policy pol;
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_EQ(vorna::math::log1p(0x1p-40L, pol), vorna::math::routines::log1p(0x1p-40L));
    // log1p(3) is ln 4, which needs more bits than a double holds, so where long double is wider a
    // detour through double would break this equality.
    EXPECT_EQ(vorna::math::log1p(3.0L, pol), vorna::math::routines::log1p(3.0L));
    EXPECT_EQ(errno, preset);
    EXPECT_TRUE(std::isnan(vorna::math::log1p(-2.0L, pol)));
    EXPECT_EQ(errno, EDOM);
    // The call on -2 has left EDOM behind, so the preset goes back before the pole is tried.
    errno = preset;
    EXPECT_EQ(vorna::math::log1p(-1.0L, pol), -std::numeric_limits<long double>::infinity());
    EXPECT_EQ(errno, ERANGE);
  }
}

}  // namespace
