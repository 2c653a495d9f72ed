// round, trunc, lround and llround through the exported functions, and the
// internal long double trunc and itrunc that the gamma kernel uses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const long long kLlMax = std::numeric_limits<long long>::max();
const long long kLlMin = std::numeric_limits<long long>::min();

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::same_bits;

// One expected_errno serves both functions, so a row can only describe an x for which round and
// trunc report alike.
struct FloatingCase {
  double x;
  double round;
  double trunc;
  int expected_errno;
};

// Ties go away from zero in round: 2.5 gives 3 and -2.5 gives -3. Input that is not finite comes
// back as a finite limit with ERANGE: infinity becomes kMax with its sign kept, while NaN of
// either sign becomes -kMax.
const FloatingCase kFloatingCases[] = {
    {0.49999999999999994, 0.0, 0.0, 0},  // x + 0.5 would round up to 1
    {0.5, 1.0, 0.0, 0},
    {-0.5, -1.0, -0.0, 0},
    {2.5, 3.0, 2.0, 0},
    {-2.5, -3.0, -2.0, 0},
    {2.7, 3.0, 2.0, 0},
    {-2.7, -3.0, -2.0, 0},
    {-0.3, 0.0, -0.0, 0},  // round gives +0, not -0
    {-0.0, 0.0, -0.0, 0},
    {0.0, 0.0, 0.0, 0},
    {1.5000000000000002, 2.0, 1.0, 0},
    {-1.4999999999999998, -1.0, -1.0, 0},
    {4503599627370495.5, 4503599627370496.0, 4503599627370495.0, 0},  // 2^52 - 0.5
    {-4503599627370495.5, -4503599627370496.0, -4503599627370495.0, 0},
    {4503599627370497.0, 4503599627370497.0, 4503599627370497.0, 0},  // 2^52 + 1
    {1e300, 1e300, 1e300, 0},
    {-kMax, -kMax, -kMax, 0},
    {4.9e-324, 0.0, 0.0, 0},
    {-4.9e-324, 0.0, -0.0, 0},
    {kInf, kMax, kMax, ERANGE},
    {-kInf, -kMax, -kMax, ERANGE},
    {kNan, -kMax, -kMax, ERANGE},
    {-kNan, -kMax, -kMax, ERANGE},
};

TEST(RoundAndTrunc, Cases) {
  for (const FloatingCase& c : kFloatingCases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_round(c.x);
      // The zero rows need a comparison of bits, since == takes -0 for +0: for -0.3, round must
      // give +0 and trunc -0.
      EXPECT_TRUE(same_bits(r, c.round)) << "round(" << c.x << ") = " << r;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "round(" << c.x << ")";
      errno = preset;
      const double t = vorna_trunc(c.x);
      EXPECT_TRUE(same_bits(t, c.trunc)) << "trunc(" << c.x << ") = " << t;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "trunc(" << c.x << ")";
    }
}

TEST(RoundAndTrunc, AgreeWithTheExactOperationsOnEveryBinade) {
  // Both kernels compute floor/ceiling without a library call; compare with
  // the platform's exact routines on each binade and near the half-integers.
  for (int e = -1074; e <= 1023; ++e) {
    // Half-integers arise at the small exponents: 1.0 * 2^-1 is 0.5, 1.5 * 2^0 is 1.5 and 1.25 *
    // 2^1 is 2.5. The last significand at e = 1023 gives the largest finite double, so x does not
    // overflow.
    for (double m : {1.0, 1.25, 1.5, 1.75, 1.9999999999999998}) {
      for (double s : {1.0, -1.0}) {
        const double x = s * std::ldexp(m, e);
        const double expected_trunc = std::trunc(x);
        // std::round(-0.3) is -0 but vorna_round gives +0, so the expected value below one half is
        // written out; 0.5 itself goes to std::round, which gives 1.
        const double expected_round = (std::fabs(x) < 0.5) ? 0.0 : std::round(x);
        EXPECT_TRUE(same_bits(vorna_trunc(x), expected_trunc)) << x;
        EXPECT_TRUE(same_bits(vorna_round(x), expected_round)) << x;
      }
    }
  }
}

// expected is a long long for lround too, so the rows at the limits hold where long has 64 bits.
struct IntegerCase {
  double x;
  long long expected;
  int expected_errno;
};

// Doubles just below 2^63 are 1024 apart and just above it 2048 apart. So 2^63 - 1024 is the last
// one that fits, and -(2^63 + 2048) is the first below the lower limit and saturates. NaN takes
// the lower limit.
const IntegerCase kIntegerCases[] = {
    {2.5, 3, 0},
    {-2.5, -3, 0},
    {0.49999999999999994, 0, 0},
    {-0.5, -1, 0},
    {9223372036854774784.0, 9223372036854774784LL, 0},  // largest double below 2^63
    {0x1p63, kLlMax, ERANGE},
    {-0x1p63, kLlMin, 0},  // -2^63 itself is representable
    {-0x1.0000000000001p63, kLlMin, ERANGE},
    {1e19, kLlMax, ERANGE},
    {-1e19, kLlMin, ERANGE},
    {kInf, kLlMax, ERANGE},
    {-kInf, kLlMin, ERANGE},
    {kNan, kLlMin, ERANGE},
};

TEST(LroundAndLlround, Cases) {
  for (const IntegerCase& c : kIntegerCases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_EQ(vorna_lround(c.x), c.expected) << "lround(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "lround(" << c.x << ")";
      errno = preset;
      EXPECT_EQ(vorna_llround(c.x), c.expected) << "llround(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "llround(" << c.x << ")";
    }
}

// The float and long double companions, on the cases of the double table
// that mean the same in their type (the value is exactly representable;
// the largest value and the ends of the exact range are the type's own),
// and on every binade against the platform's exact operations.
template <class T>
struct companions;
template <>
struct companions<float> {
  static float round(float x) { return vorna_roundf(x); }
  static float trunc(float x) { return vorna_truncf(x); }
  static long lround(float x) { return vorna_lroundf(x); }
  static long long llround(float x) { return vorna_llroundf(x); }
};
template <>
struct companions<long double> {
  static long double round(long double x) { return vorna_roundl(x); }
  static long double trunc(long double x) { return vorna_truncl(x); }
  static long lround(long double x) { return vorna_lroundl(x); }
  static long long llround(long double x) { return vorna_llroundl(x); }
};

template <class T>
class RoundingCompanions : public ::testing::Test {};
using CompanionTypes = ::testing::Types<float, long double>;
TYPED_TEST_SUITE(RoundingCompanions, CompanionTypes);

// The double cases whose argument is a T, with the results the double
// export gives them, which are then T's results too; the type's largest
// value stands in for the double's.
template <class T>
T in_type(double v) {
  if (v == kMax) return std::numeric_limits<T>::max();
  if (v == -kMax) return -std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

TYPED_TEST(RoundingCompanions, TheDoubleCasesThatAreOfTheType) {
  using T = TypeParam;
  using f = companions<T>;
  int checked = 0;
  for (const FloatingCase& c : kFloatingCases) {
    const T x = in_type<T>(c.x);
    if (!std::isnan(c.x) && static_cast<double>(x) != c.x && std::fabs(c.x) != kMax) continue;
    ++checked;
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(f::round(x), in_type<T>(c.round))) << "round(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "round(" << c.x << ")";
      errno = preset;
      EXPECT_TRUE(same_bits(f::trunc(x), in_type<T>(c.trunc))) << "trunc(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "trunc(" << c.x << ")";
    }
  }
  EXPECT_GE(checked, 10);
  for (const IntegerCase& c : kIntegerCases) {
    const T x = static_cast<T>(c.x);
    if (!std::isnan(c.x) && static_cast<double>(x) != c.x) continue;
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_EQ(f::lround(x), c.expected) << "lround(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "lround(" << c.x << ")";
      errno = preset;
      EXPECT_EQ(f::llround(x), c.expected) << "llround(" << c.x << ")";
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << "llround(" << c.x << ")";
    }
  }
}

// Where the type's own fraction bits end: the largest non-integer, the
// halfway case below 2^(digits - 1) and the first integers beyond, and the
// largest value below 2^63 for the integer forms.
TYPED_TEST(RoundingCompanions, TheEndsOfTheTypesFraction) {
  using T = TypeParam;
  using f = companions<T>;
  constexpr int digits = std::numeric_limits<T>::digits;
  const T half_below = std::ldexp(T(1), digits - 1) - T(0.5);  // 2^(p-1) - 1/2
  EXPECT_TRUE(same_bits(f::round(half_below), std::ldexp(T(1), digits - 1)));
  EXPECT_TRUE(same_bits(f::trunc(half_below), std::ldexp(T(1), digits - 1) - 1));
  EXPECT_TRUE(same_bits(f::round(-half_below), -std::ldexp(T(1), digits - 1)));
  const T first_integers = std::ldexp(T(1), digits - 1) + 1;
  EXPECT_TRUE(same_bits(f::round(first_integers), first_integers));
  EXPECT_TRUE(same_bits(f::trunc(-first_integers), -first_integers));
  // The largest integer below 2^63 (2^63 - 1 in long double), and in long
  // double 2^63 - 1/2, which rounds half away to 2^63: out of range.
  const T below_2_63 =
      digits >= 64 ? std::ldexp(T(1), 63) - 1 : std::nextafter(std::ldexp(T(1), 63), T(0));
  errno = 0;
  EXPECT_EQ(f::llround(below_2_63), static_cast<long long>(below_2_63));
  EXPECT_EQ(f::lround(-below_2_63), -static_cast<long>(below_2_63));
  EXPECT_EQ(errno, 0);
  if (digits >= 64) {
    const T halfway = std::ldexp(T(1), 63) - T(0.5);
    EXPECT_EQ(f::llround(halfway), std::numeric_limits<long long>::max());
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(f::lround(-halfway), std::numeric_limits<long>::min());  // -2^63 is in range
    EXPECT_EQ(errno, 0);
  }
  EXPECT_EQ(f::lround(std::numeric_limits<T>::max()), std::numeric_limits<long>::max());
  EXPECT_EQ(errno, ERANGE);
}

TYPED_TEST(RoundingCompanions, AgreeWithTheExactOperationsOnEveryBinade) {
  using T = TypeParam;
  using f = companions<T>;
  const int lowest = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
  const T largest_significand = T(2) - std::numeric_limits<T>::epsilon();
  for (int e = lowest; e < std::numeric_limits<T>::max_exponent; ++e)
    for (T m : {T(1), T(1.25), T(1.5), T(1.75), largest_significand})
      for (T s : {T(1), T(-1)}) {
        const T x = s * std::ldexp(m, e);
        const T expected_round = std::fabs(x) < T(0.5) ? T(0) : std::round(x);
        ASSERT_TRUE(same_bits(f::trunc(x), std::trunc(x))) << static_cast<double>(x);
        ASSERT_TRUE(same_bits(f::round(x), expected_round)) << static_cast<double>(x);
        if (std::fabs(x) < std::ldexp(T(1), 62)) {
          ASSERT_EQ(f::lround(x), std::lround(x)) << static_cast<double>(x);
          ASSERT_EQ(f::llround(x), std::llround(x)) << static_cast<double>(x);
        }
      }
}

// An unnormal (a long double with an exponent and no leading bit) has no
// value the x87 unit accepts: rounding it is an error, as for a NaN.
TEST(RoundingCompanions, UnnormalLongDoublesAreRoundingErrors) {
  long double x = 0;
  const std::uint64_t significand = 0x4000000000000000ULL;  // leading bit clear
  const std::uint16_t sign_exponent = 0x3fff;
  std::memcpy(&x, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &sign_exponent, 2);
  errno = 0;
  EXPECT_TRUE(same_bits(vorna_roundl(x), std::numeric_limits<long double>::max()));
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(vorna_lroundl(x), std::numeric_limits<long>::max());
  EXPECT_EQ(errno, ERANGE);
}

// The range applies to the truncated value: 2147483647.9 becomes 2147483647 and fits, and
// -2147483648.5 becomes -2147483648 and fits, but -2147483649 saturates.
TEST(LongDoubleTruncation, TruncAndItrunc) {
  const vorna::math::promoted_call_policy pol;
  struct Case {
    long double x;
    int expected;
    int expected_errno;
  } cases[] = {
      {2147483647.9L, 2147483647, 0},
      {2147483648.0L, 2147483647, ERANGE},
      {-2147483648.5L, -2147483647 - 1, 0},
      {-2147483649.0L, -2147483647 - 1, ERANGE},
      {-1e10L, -2147483647 - 1, ERANGE},
      {-7.9L, -7, 0},
      {std::numeric_limits<long double>::infinity(), 2147483647, ERANGE},
      {std::numeric_limits<long double>::quiet_NaN(), -2147483647 - 1, ERANGE},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_EQ(vorna::math::itrunc(c.x, pol), c.expected) << static_cast<double>(c.x);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << static_cast<double>(c.x);
    }
  // The NaN row has left ERANGE in errno; with it cleared here, the check further down shows that
  // the finite trunc calls report nothing.
  errno = 0;
  EXPECT_EQ(vorna::math::trunc(-0x1.8p-20L, pol), 0.0L);
  // -0 == 0 holds, so the sign of the truncated zero needs its own check.
  EXPECT_TRUE(std::signbit(vorna::math::trunc(-0x1.8p-20L, pol)));
  EXPECT_EQ(vorna::math::trunc(123456789012.75L, pol), 123456789012.0L);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(vorna::math::trunc(-std::numeric_limits<long double>::infinity(), pol),
            -std::numeric_limits<long double>::max());
  EXPECT_EQ(errno, ERANGE);
}

}  // namespace
