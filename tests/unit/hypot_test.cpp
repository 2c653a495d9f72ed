// hypot: computed in double without spurious overflow or underflow; an
// infinite side wins over a NaN and is reported as an overflow.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_presets;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

TEST(Hypot, InfinityWinsAndIsReportedAsOverflow) {
  const double pairs[][2] = {{kInf, kNan}, {kNan, -kInf}, {-kInf, 0.0}, {0.0, kInf},
                             {-kInf, -kInf}, {kInf, kMax}, {kTiny, -kInf}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, ERANGE) << p[0] << ", " << p[1];
    }
}

TEST(Hypot, NanWithoutInfinityIsQuietAndPositive) {
  const double pairs[][2] = {{kNan, 1.0}, {1.0, kNan}, {-kNan, 0.0}, {0.0, -kNan},
                             {kNan, kNan}, {-kNan, kMax}};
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
// the final product, with no report of its own.
TEST(Hypot, OverflowOfFiniteSidesIsNotReported) {
  const double pairs[][2] = {{1.5e308, 1.5e308}, {kMax, kMax}, {kMax, 1e308}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, preset) << p[0] << ", " << p[1];
    }
}

// Pairs of every magnitude, with ratios from equal sides to far apart:
// symmetric in the two sides and even in each, and never reported (their
// accuracy is measured in tests/accuracy).
TEST(Hypot, RandomPairsAreSymmetricAndUnreported) {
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
    ASSERT_EQ(errno, vorna::testing::errno_sentinel) << x << ", " << y;
  }
}

}  // namespace
