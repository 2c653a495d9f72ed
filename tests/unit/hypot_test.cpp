// hypot: computed in double without spurious overflow or underflow; an
// infinite side wins over a NaN; an infinite side and a hypotenuse beyond
// the double range are both reported as an overflow.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "errno_presets.hpp"
#include "mpfr_reference.hpp"
#include "same_bits.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_presets;
using vorna::testing::function;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

TEST(Hypot, InfinityWinsAndIsReportedAsOverflow) {
  const double pairs[][2] = {{kInf, kNan},   {kNan, -kInf}, {-kInf, 0.0},  {0.0, kInf},
                             {-kInf, -kInf}, {kInf, kMax},  {kTiny, -kInf}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, ERANGE) << p[0] << ", " << p[1];
    }
}

TEST(Hypot, NanWithoutInfinityIsQuietAndPositive) {
  const double pairs[][2] = {{kNan, 1.0},  {1.0, kNan},  {-kNan, 0.0},
                             {0.0, -kNan}, {kNan, kNan}, {-kNan, kMax}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_hypot(p[0], p[1]);
      EXPECT_TRUE(std::isnan(r)) << p[0] << ", " << p[1];
      EXPECT_FALSE(std::signbit(r)) << p[0] << ", " << p[1];  // absolute values taken first
      EXPECT_EQ(errno, preset) << p[0] << ", " << p[1];
    }
}

TEST(Hypot, KnownValues) {
  struct Case {
    double x, y, expected;
  } cases[] = {
      {3.0, 4.0, 5.0},
      {-4.0, 3.0, 5.0},
      {5.0, -12.0, 13.0},
      {0.0, 0.0, 0.0},
      {-0.0, -0.0, 0.0},  // +0: the signs are cleared
      {-0.0, 0.0, 0.0},
      {-7.5, 0.0, 7.5},
      {1.0, 1e-17, 1.0},  // the smaller side is below x * epsilon
      {1.0, 1e-15, 1.0},
      {1e-200, 1e-200, 1.414213562373095e-200},
      {1e308, 1e308, 1.4142135623730951e+308},
      // Subnormal sides: squaring them would give 0.
      {3 * kTiny, 4 * kTiny, 5 * kTiny},
      {kTiny, kTiny, kTiny},
      {0x1p-1070, 0.0, 0x1p-1070},
      // A huge side and a tiny one: the quotient underflows harmlessly.
      {kMax, kTiny, kMax},
      {kMax, 1.0, kMax},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(c.x, c.y), c.expected))
          << c.x << ", " << c.y << " -> " << vorna_hypot(c.x, c.y);
      EXPECT_TRUE(same_bits(vorna_hypot(c.y, c.x), c.expected)) << c.y << ", " << c.x;
      EXPECT_EQ(errno, preset) << c.x << ", " << c.y;
    }
}

// A finite pair whose hypotenuse is beyond the double range overflows in
// the final product and is reported like every other overflow; pairs just
// inside the range are not.
TEST(Hypot, OverflowOfFiniteSidesIsReported) {
  const double pairs[][2] = {
      {1.5e308, 1.5e308}, {kMax, kMax}, {kMax, 1e308}, {1.3e308, -1.3e308}, {-1e308, 1.5e308}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, ERANGE) << p[0] << ", " << p[1];
    }
  // The largest hypotenuses that still round to a finite double.
  const double finite[][2] = {{kMax, 0x1p-27 * kMax}, {1.27e308, 1.27e308}, {kMax, 0.0}};
  for (const auto& p : finite)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_hypot(p[0], p[1]);
      EXPECT_TRUE(std::isfinite(r)) << p[0] << ", " << p[1] << " -> " << r;
      EXPECT_EQ(errno, preset) << p[0] << ", " << p[1];
    }
}

// At the top of the range the five roundings of x sqrt(1 + (y/x)^2) can
// carry a hypotenuse that rounds to the largest double past it, or one that
// overflows below it. Around x = y = DBL_MAX / sqrt(2), each side stepped
// through 40 doubles either way: the result is infinite, with ERANGE,
// exactly where the correctly rounded value is, and within two ulps
// elsewhere.
TEST(Hypot, TopOfTheRangeOverflowsExactlyWhereTheHypotenuseDoes) {
  const double side = 0x1.6a09e667f3bccp+1023;
  double x = side, y = side;
  for (int i = 0; i < 40; ++i) x = std::nextafter(x, 0.0);
  for (int i = 0; i <= 80; ++i, x = std::nextafter(x, kInf)) {
    y = side;
    for (int j = 0; j < 40; ++j) y = std::nextafter(y, 0.0);
    for (int j = 0; j <= 80; ++j, y = std::nextafter(y, kInf)) {
      const double cr = vorna::testing::correctly_rounded(function::hypot, x, y);
      errno = 0;
      const double r = vorna_hypot(x, y);
      ASSERT_EQ(std::isinf(r), std::isinf(cr)) << std::hexfloat << x << ", " << y << " -> " << r;
      ASSERT_EQ(errno, std::isinf(cr) ? ERANGE : 0) << std::hexfloat << x << ", " << y;
      if (!std::isinf(r))
        ASSERT_LT(vorna::testing::ulps(function::hypot, r, x, y), 2.0) << x << ", " << y;
    }
  }
}

// Pairs of every magnitude, with ratios from equal sides to far apart:
// symmetric in the two sides and even in each, and reported only where the
// hypotenuse overflows (their accuracy is measured in tests/accuracy).
TEST(Hypot, RandomPairsAreSymmetricAndReportedOnlyOnOverflow) {
  std::mt19937_64 gen(77);
  for (int i = 0; i < 30000; ++i) {
    std::uint64_t bits = gen() & 0x7fffffffffffffffULL;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    const int shift = static_cast<int>(gen() % 140) - 70;
    const double y = std::ldexp(x, shift) * ((gen() & 1) ? 1.3 : 0.77);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    errno = vorna::testing::errno_sentinel;
    const double r = vorna_hypot(x, y);
    ASSERT_TRUE(same_bits(vorna_hypot(y, -x), r)) << x << ", " << y;
    ASSERT_TRUE(same_bits(vorna_hypot(-x, -y), r)) << x << ", " << y;
    // errno reports exactly the pairs whose hypotenuse overflows, and is
    // left alone otherwise.
    ASSERT_EQ(errno, vorna::testing::errno_after(vorna::testing::errno_sentinel,
                                                 std::isinf(r) ? ERANGE : 0))
        << x << ", " << y;
  }
}

}  // namespace
