// copysign, fmax, fmin, the internal sign, and the six exported predicates.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

#include "errno_presets.hpp"
#include "vorna/math/special_functions/sign.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Comparing patterns as integers tells -0 from +0 and lets a NaN equal itself, which == on doubles
// would not.
std::uint64_t bits(double x) { return vorna::math::tools::bits_of(x); }
double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }

// The sign is taken from y even when y is a zero or a NaN: 3.0 with -0.0 gives -3.0, and -2.0 with
// -kNan stays -2.0.
TEST(Copysign, MovesOnlyTheSignBit) {
  const double payload_nan = from_bits(0x7ff8000000012345ULL);
  struct Case {
    double x, y, expected;
  } cases[] = {
      {3.0, -0.0, -3.0},   {-3.0, 0.0, 3.0}, {-0.0, 5.0, 0.0},    {0.0, -kInf, -0.0},
      {kInf, -1.0, -kInf}, {2.0, 7.0, 2.0},  {-2.0, -kNan, -2.0}, {4.9e-324, -1.0, -4.9e-324},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bits(vorna_copysign(c.x, c.y)), bits(c.expected)) << c.x << ", " << c.y;
  // A NaN keeps its payload; only bit 63 changes.
  EXPECT_EQ(bits(vorna_copysign(payload_nan, -1.0)), 0xfff8000000012345ULL);
  EXPECT_EQ(bits(vorna_copysign(from_bits(0xfff8000000012345ULL), 1.0)), 0x7ff8000000012345ULL);
}

TEST(FmaxFmin, NanYieldsTheOtherArgumentAndTiesKeepTheFirst) {
  // Its low bits differ from those of kNan, so the checks on two NaNs show which argument came
  // back.
  const double nan2 = from_bits(0x7ff8000000000002ULL);
  // The two zeros compare equal, so neither is larger: fmax(-0.0, 0.0) and fmin(-0.0, 0.0) both
  // give -0.0, the first argument. Code that ranks -0 below +0 would fail these rows.
  struct Case {
    double x, y, max, min;
  } cases[] = {
      {kNan, 2.0, 2.0, 2.0},
      {2.0, kNan, 2.0, 2.0},
      {0.0, -0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0, -0.0},
      {-kInf, 1.0, 1.0, -kInf},
      {kInf, -kInf, kInf, -kInf},
      {1.0, 1.0000000000000002, 1.0000000000000002, 1.0},
  };
  // Nothing here reports: errno keeps what it held, zero or not.
  for (int preset : vorna::testing::errno_presets) {
    for (const Case& c : cases) {
      errno = preset;
      EXPECT_EQ(bits(vorna_fmax(c.x, c.y)), bits(c.max)) << c.x << ", " << c.y;
      EXPECT_EQ(bits(vorna_fmin(c.x, c.y)), bits(c.min)) << c.x << ", " << c.y;
      EXPECT_EQ(errno, preset) << c.x << ", " << c.y;
    }
    errno = preset;
    EXPECT_EQ(bits(vorna_fmax(kNan, nan2)), bits(nan2));  // both NaN: the second
    EXPECT_EQ(bits(vorna_fmin(kNan, nan2)), bits(nan2));
    // The result is dropped because the call serves the errno check below.
    vorna_copysign(kNan, -1.0);
    EXPECT_EQ(errno, preset);
  }
}

// A NaN gets -1 or 1 from its sign bit, so sign cannot rest on x < 0 and x > 0 alone: both are
// false for NaN and would give 0.
TEST(Sign, ZeroOfEitherSignIsZero) {
  EXPECT_EQ(vorna::math::sign(-0.0L), 0);
  EXPECT_EQ(vorna::math::sign(0.0L), 0);
  EXPECT_EQ(vorna::math::sign(-2.5L), -1);
  EXPECT_EQ(vorna::math::sign(7.0L), 1);
  EXPECT_EQ(vorna::math::sign(-std::numeric_limits<long double>::quiet_NaN()), -1);
  EXPECT_EQ(vorna::math::sign(std::numeric_limits<long double>::quiet_NaN()), 1);
}

TEST(Classification, PredicatesAndPlatformCodes) {
  namespace tr1 = vorna::math::tr1;
  // 2.2250738585072009e-308 and 2.2250738585072014e-308 are the largest subnormal and the smallest
  // normal magnitude, so they fix where FP_SUBNORMAL ends. The negative column is the sign bit
  // rather than x < 0: it is true for -0.0 and -kNan.
  struct Case {
    double x;
    int code;
    bool finite, inf, nan, normal, negative;
  } cases[] = {
      {1.0, FP_NORMAL, true, false, false, true, false},
      {-0.0, FP_ZERO, true, false, false, false, true},
      {0.0, FP_ZERO, true, false, false, false, false},
      {4.9e-324, FP_SUBNORMAL, true, false, false, false, false},
      {-2.2250738585072009e-308, FP_SUBNORMAL, true, false, false, false, true},
      {2.2250738585072014e-308, FP_NORMAL, true, false, false, true, false},
      {std::numeric_limits<double>::max(), FP_NORMAL, true, false, false, true, false},
      {kInf, FP_INFINITE, false, true, false, false, false},
      {-kInf, FP_INFINITE, false, true, false, false, true},
      {kNan, FP_NAN, false, false, true, false, false},
      {-kNan, FP_NAN, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tr1::fpclassify(c.x), c.code) << c.x;
    // Equality with a bool is stricter than truth: an int result must be exactly 1 or 0, and
    // another nonzero value would fail.
    EXPECT_EQ(tr1::isfinite(c.x), c.finite) << c.x;
    EXPECT_EQ(tr1::isinf(c.x), c.inf) << c.x;
    EXPECT_EQ(tr1::isnan(c.x), c.nan) << c.x;
    EXPECT_EQ(tr1::isnormal(c.x), c.normal) << c.x;
    EXPECT_EQ(tr1::signbit(c.x), c.negative) << c.x;
  }
  EXPECT_EQ(vorna::math::signbit(-0.0L), 1);
  EXPECT_EQ(vorna::math::signbit(-std::numeric_limits<long double>::quiet_NaN()), 1);
}

// The classification is the C library's, which reads the bit pattern: a
// thread with denormals-are-zero or flush-to-zero set still sees subnormals
// as subnormal (a classification by comparisons would call them zero).
TEST(Classification, SubnormalsUnderTheThreadsDenormalModes) {
  namespace tr1 = vorna::math::tr1;
  // MXCSR belongs to the thread, so a mode left set would carry over into later tests run on it.
  const unsigned saved = _mm_getcsr();
  const double subnormals[] = {4.9e-324, -4.9e-324, 2.2250738585072009e-308};
  for (unsigned mode : {0x0040u, 0x8000u, 0x8040u}) {  // DAZ, FTZ, both
    _mm_setcsr(saved | mode);
    for (double x : subnormals) {
      // These three calls run under the mode, and their results are held until it is off, so that
      // the checks and the printing of x work with subnormals as usual.
      const int code = tr1::fpclassify(x);
      const int platform = __fpclassify(x);
      const bool normal = tr1::isnormal(x);
      _mm_setcsr(saved);
      EXPECT_EQ(code, FP_SUBNORMAL) << x << " mode " << mode;
      EXPECT_EQ(code, platform) << x << " mode " << mode;
      EXPECT_FALSE(normal) << x << " mode " << mode;
      // Without this the remaining subnormals of the list would be tried with the mode off.
      _mm_setcsr(saved | mode);
    }
    _mm_setcsr(saved);
  }
}

}  // namespace
