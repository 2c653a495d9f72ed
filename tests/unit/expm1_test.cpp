// expm1 and sqrt1pm1: overflow and the saturation at -1, the ends of the
// long double entry, tiny and subnormal arguments, NaN, and the default
// policy's long double. Both fits, the exponential branch, the switch at
// |x| = 1/2 and both forms of sqrt1pm1 are measured against MPFR in
// tests/accuracy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/special_functions/sqrt1pm1.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::math::precision_tag;
using vorna::math::promoted_call_policy;
using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::function;
using vorna::testing::is_accurate;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMaxDouble = std::numeric_limits<double>::max();

long double kernel64(long double x) {
  return vorna::math::detail::expm1_imp(x, precision_tag<64>(), promoted_call_policy());
}
long double down(long double x) {
  return std::nextafter(x, -std::numeric_limits<long double>::infinity());
}

TEST(Expm1, OverflowAndSaturationAtMinusOne) {
  struct Case {
    double x;
    double expected;  // NaN: a finite value checked against MPFR instead
    int expected_errno;
  } cases[] = {
      // Largest argument whose result is still a finite double.
      {709.782712893384, kNan, 0},
      // The next one overflows in the narrowing.
      {709.7827128933841, kInf, ERANGE},
      {1000.0, kInf, ERANGE},
      {11355.9, kInf, ERANGE},
      // From ln of the largest long double on, the kernel itself reports
      // (and the narrowing reports again).
      {11356.0, kInf, ERANGE},
      {kMaxDouble, kInf, ERANGE},
      {kInf, kInf, ERANGE},
      {-40.0, -1.0, 0},
      {-1000.0, -1.0, 0},
      // e^x is a denormal long double here: the platform's exp must not
      // leave ERANGE behind.
      {-11355.5, -1.0, 0},
      {-11356.0, -1.0, 0},
      {-kMaxDouble, -1.0, 0},
      {-kInf, -1.0, 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_expm1(c.x);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
      if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isfinite(r)) << c.x;
        EXPECT_GT(r, 1.797e308) << c.x;
        EXPECT_THAT(r, is_accurate(function::expm1, c.x));
      } else {
        EXPECT_TRUE(same_bits(r, c.expected)) << c.x << " gave " << r;
      }
    }
}

// e^x - 1 stays finite up to ln of the largest long double, 11356.5234:
// between 11356 and there a long double result is the value, not an
// overflow (a double result has overflowed long before).
TEST(Expm1, LongDoubleEntryAtTheEndsOfItsRange) {
  const promoted_call_policy pol;
  struct Case {
    long double x;
    int expected_errno;
  } cases[] = {
      {down(11356.0L), 0},
      {11356.0L, 0},
      {11356.52L, 0},  // ln(LDBL_MAX) is about 11356.5234
      {11356.523L, 0},
      {11356.524L, ERANGE},
      {11357.0L, ERANGE},
      {1e6L, ERANGE},
      {std::numeric_limits<long double>::infinity(), ERANGE},
      {-11355.5L, 0},
      {-11356.0L, 0},
      {-std::numeric_limits<long double>::infinity(), 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const long double r = vorna::math::expm1<long double, promoted_call_policy>(c.x, pol);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << static_cast<double>(c.x);
      if (c.x > 0 && c.expected_errno != 0)
        EXPECT_EQ(r, std::numeric_limits<long double>::infinity());
      else if (c.x > 0)  // from 11356 on, the limit of the range just below it: the same exp
        EXPECT_LE(
            vorna::testing::ulps_long(function::expm1, r, c.x),
            vorna::testing::ld_tolerance_for("expm1_64", std::fmin(c.x, down(11356.0L))).limit())
            << static_cast<double>(c.x);
      else
        EXPECT_EQ(r, -1.0L);
    }
}

TEST(Expm1, TinyArgumentsComeBackUnchanged) {
  // Below 2^-63 expm1(x) = x to every precision; a subnormal result is
  // reported by the narrowing, value kept, and signed zeros keep their sign.
  struct Case {
    double x;
    int expected_errno;
  } cases[] = {
      {0.0, 0},           {-0.0, 0},
      {1e-300, 0},        {-1e-300, 0},
      {0x1p-1022, 0},     {-0x1p-1022, 0},
      {0x1p-64, 0},       {1e-310, ERANGE},
      {-1e-310, ERANGE},  {0x1p-1022 - 0x1p-1074, ERANGE},
      {4.9e-324, ERANGE}, {-4.9e-324, ERANGE},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_expm1(c.x), c.x)) << c.x;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
    }
}

TEST(Expm1, NanPassesWithoutReport) {
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_TRUE(std::isnan(vorna_expm1(kNan)));
    EXPECT_TRUE(std::isnan(vorna_expm1(-kNan)));
    EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(errno, preset);
  }
}

TEST(Expm1, DefaultPolicyLongDoubleIsTheElementaryRoutine) {
  // With every selector left at its default, a long double goes straight
  // to the elementary expm1 rather than to the kernel: the results are the
  // routine's, and somewhere on a grid they differ from the kernel's.
  int differs_from_kernel = 0;
  for (int i = -100; i <= 100; ++i) {
    const long double x = i / 37.0L;
    const long double r = vorna::math::expm1<long double>(x);
    EXPECT_TRUE(same_bits(r, vorna::math::routines::expm1(x))) << static_cast<double>(x);
    if (!same_bits(r, kernel64(x))) ++differs_from_kernel;
  }
  EXPECT_GT(differs_from_kernel, 0);
}

long double sqrt1pm1(long double x) { return vorna::math::sqrt1pm1(x, promoted_call_policy()); }

// At zero the result keeps the zero, and a NaN passes, neither reported.
TEST(Sqrt1pm1, ZeroAndNan) {
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_TRUE(same_bits(sqrt1pm1(0.0L), 0.0L));
    EXPECT_TRUE(same_bits(sqrt1pm1(-0.0L), -0.0L));
    EXPECT_TRUE(std::isnan(sqrt1pm1(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(errno, preset);
  }
}

}  // namespace
