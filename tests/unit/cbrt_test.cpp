// cbrt: exact cubes, the special values, the exact scaling by powers of 8
// and the whole exponent range of double (subnormals included); the
// accuracy against MPFR is measured in tests/accuracy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "errno_presets.hpp"
#include "grids.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(Cbrt, SpecialValuesKeepTheirSign) {
  struct Case {
    double x;
    double expected;
  } cases[] = {{0.0, 0.0}, {-0.0, -0.0}, {kInf, kInf}, {-kInf, -kInf}};
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_cbrt(c.x), c.expected)) << c.x;
      EXPECT_EQ(errno, preset) << c.x;
    }
}

TEST(Cbrt, NanIsADomainError) {
  for (double x : {kNan, -kNan})
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(std::isnan(vorna_cbrt(x)));
      EXPECT_EQ(errno, errno_after(preset, EDOM));
    }
  // The long double kernel reports the same way under the caller's policy.
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_TRUE(std::isnan(vorna::math::detail::cbrt_imp(
        std::numeric_limits<long double>::quiet_NaN(), vorna::math::c_call_policy())));
    EXPECT_EQ(errno, EDOM);
  }
}

// A perfect cube k^3 * 2^(3j) has a double cube root, which the converged
// long double iterate must round to exactly. The exponents 3j cover the
// shifted scaling (|q| < 64), both signs of q and the ldexpl scaling beyond,
// and each residue of the exponent modulo 3 through the different k.
TEST(Cbrt, PerfectCubesAreExact) {
  const int scales[] = {0, 3, -3, 60, -60, 189, -189, 192, -192, 600, -600, 960, -960, -1020};
  for (int j3 : scales) {
    for (double k = 1; k <= 200000; k = std::floor(k * 1.37) + 1) {
      const double root = std::ldexp(k, j3 / 3);
      const double cube = std::ldexp(k * k * k, j3);
      if (!std::isfinite(cube) || cube == 0 || std::ldexp(cube, -j3) != k * k * k) continue;
      errno = vorna::testing::errno_sentinel;
      ASSERT_EQ(vorna_cbrt(cube), root) << k << " * 2^" << j3 / 3;
      ASSERT_EQ(vorna_cbrt(-cube), -root) << k << " * 2^" << j3 / 3;
      ASSERT_EQ(errno, vorna::testing::errno_sentinel);
    }
  }
  struct Case {
    double x, expected;
  } cases[] = {
      {27.0, 3.0},           {-8.0, -2.0},        {1000.0, 10.0},        {0.001, 0.1},
      {0.125, 0.5},          {1.0, 1.0},          {0x1p-1074, 0x1p-358},  // smallest subnormal
      {0x1p-1071, 0x1p-357}, {0x1p1023, 0x1p341},
  };
  for (const Case& c : cases) EXPECT_EQ(vorna_cbrt(c.x), c.expected) << c.x;
}

TEST(Cbrt, ValuesAtTheEndsOfTheRange) {
  struct Case {
    double x, expected;
  } cases[] = {
      // e = -1: q truncates to 0 and the remainder is -1.
      {0.3, 0.6694329500821695},
      {std::numeric_limits<double>::max(), 5.643803094122362e+102},
      {std::numeric_limits<double>::denorm_min(), 1.7031839360032603e-108},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_EQ(vorna_cbrt(c.x), c.expected) << c.x;
      EXPECT_EQ(vorna_cbrt(-c.x), -c.expected) << c.x;
      EXPECT_EQ(errno, preset) << c.x;
    }
}

// Scaling z by 8^j scales its cube root by exactly 2^j, and the kernel's
// every step keeps that: frexp moves the exponent by 3j, the guess is
// scaled by the exact power 2^q, and Halley's step is homogeneous, so each
// rounded operation sees the same significands. So the long double result
// at z 8^j is the one at z times 2^j, bit for bit, for any j that keeps
// the operands in range. j = +-63, +-64 and +-65 put q on both sides of
// the switch from the shifted integer to ldexp (e = 3q + r with r = 0, 1,
// 2 and their negatives): a scaling that is not exact there, or a shift
// past the width of the integer, changes the iterates.
TEST(Cbrt, ScalingByEightToTheJIsExactAcrossTheScalingSwitch) {
  const vorna::math::c_call_policy pol;
  std::mt19937_64 gen(64);
  std::uniform_real_distribution<long double> significand(0.5L, 1.0L);
  std::size_t differing = 0;
  for (int i = 0; i < 20000; ++i) {
    // e = 0, 1, 2 for z above 1/2 and 0, -1, -2 below 1.
    const int e = i % 3;
    const long double m = static_cast<long double>(static_cast<double>(significand(gen)));
    for (int sign : {1, -1}) {
      const long double z = std::ldexp(m, sign * e);
      const long double at_one = vorna::math::detail::cbrt_imp(z, pol);
      for (int j : {63, 64, 65}) {
        const int k = sign * j;
        const long double scaled = vorna::math::detail::cbrt_imp(std::ldexp(z, 3 * k), pol);
        const long double expected = std::ldexp(at_one, k);
        if (!same_bits(scaled, expected) && ++differing <= 5)
          ADD_FAILURE() << "cbrt(" << static_cast<double>(z) << " * 2^" << 3 * k
                        << ") is not cbrt(z) * 2^" << k;
        // The export narrows both the same way.
        const double x = static_cast<double>(z);
        if (!same_bits(vorna_cbrt(std::ldexp(x, 3 * k)), std::ldexp(vorna_cbrt(x), k)) &&
            ++differing <= 5)
          ADD_FAILURE() << "vorna_cbrt(" << x << " * 2^" << 3 * k << ") is not vorna_cbrt(x) * 2^"
                        << k;
      }
    }
  }
  EXPECT_EQ(differing, 0u);
}

// Every binary exponent of double, normal and subnormal, with a spread of
// significands: the iteration ends (this test would hang otherwise), the
// function is odd bit for bit and errno keeps the sentinel. The accuracy
// on these inputs is measured in tests/accuracy.
TEST(Cbrt, OddAndUnreportedOverEveryExponent) {
  for (double x : vorna::testing::every_exponent()) {
    errno = vorna::testing::errno_sentinel;
    const double r = vorna_cbrt(x);
    ASSERT_TRUE(same_bits(vorna_cbrt(-x), -r)) << x;
    ASSERT_EQ(errno, vorna::testing::errno_sentinel) << x;
  }
}

}  // namespace
