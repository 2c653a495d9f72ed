// Checks of the MPFR reference itself: every accuracy figure rests on it, so
// it is checked against facts that do not come from MPFR's own routines.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "mpfr_reference.hpp"

namespace {

using vorna::testing::correctly_rounded;
using vorna::testing::correctly_rounded_float;
using vorna::testing::correctly_rounded_long;
using vorna::testing::function;
using vorna::testing::ulps;
using vorna::testing::ulps_float;
using vorna::testing::ulps_long;

// Values that are exact, or whose rounding is known exactly without MPFR.
TEST(MpfrReference, ExactValues) {
  struct row {
    function f;
    double x, y, expected;
  } rows[] = {
      {function::cbrt, 27.0, 0, 3.0},
      {function::cbrt, -0x1p-1074, 0, -0x1p-358},  // exact: 1074 = 3 * 358
      {function::hypot, 3.0, 4.0, 5.0},
      {function::hypot, 0x1p-1074, 0x1p-1074, 0x1p-1074},  // sqrt(2)*2^-1074 rounds down to 2^-1074
      {function::hypot, DBL_MAX, DBL_MAX, HUGE_VAL},       // overflows
      {function::tgamma, 5.0, 0, 24.0},
      {function::lgamma, 1.0, 0, 0.0},
      {function::lgamma, 2.0, 0, 0.0},
      {function::lgamma, -3.0, 0, HUGE_VAL},  // pole
      {function::erf, 0.0, 0, 0.0},
      {function::erfc, 30.0, 0, 0.0},  // erfc(30) ~ 2.6e-393 underflows to 0
      {function::expm1, 0x1p-1074, 0, 0x1p-1074},
      {function::log1p, -1.0, 0, -HUGE_VAL},
  };
  for (const row& r : rows) {
    EXPECT_EQ(correctly_rounded(r.f, r.x, r.y), r.expected)
        << vorna::testing::name(r.f) << "(" << r.x << ")";
  }
  EXPECT_TRUE(std::isnan(correctly_rounded(function::acosh, 0.5)));
  EXPECT_TRUE(std::isnan(correctly_rounded(function::atanh, 2.0)));
}

// Subnormal results are rounded once, to the subnormal grid. erf(x) = 2x/sqrt(pi)
// (1 - x^2/3 + ...) and the correction is far below 2^-1074 for tiny x, so the
// rounding of 2x/sqrt(pi) to a multiple of 2^-1074 is the answer; it is
// computed here from pi alone, in integers of 2^-1074.
TEST(MpfrReference, SubnormalResultsRoundOnceToTheSubnormalGrid) {
  mpfr_t t;
  mpfr_init2(t, 200);
  // erf(k * 2^-m) / 2^-m rounded to an integer, for the smallest subnormal 2^-m.
  auto expected_units = [&](long k) {
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    mpfr_ui_div(t, 2, t, MPFR_RNDN);
    mpfr_mul_si(t, t, k, MPFR_RNDN);
    mpfr_rint(t, t, MPFR_RNDN);
    return mpfr_get_ld(t, MPFR_RNDN);
  };
  for (long k : {1L, 2L, 3L, 5L, 1000L, 123456789L, (1L << 52) - 1}) {
    const double x = std::ldexp(static_cast<double>(k), -1074);
    const double expected = std::ldexp(static_cast<double>(expected_units(k)), -1074);
    EXPECT_EQ(correctly_rounded(function::erf, x), expected) << "k = " << k;
    EXPECT_EQ(correctly_rounded(function::erf, -x), -expected) << "k = " << k;
  }
  // The same at the bottom of the x87 range.
  for (long k : {1L, 3L, 7L, 1000L, (1L << 62) - 1}) {
    const long double x = std::ldexp(static_cast<long double>(k), -16445);
    const long double expected = std::ldexp(expected_units(k), -16445);
    EXPECT_EQ(correctly_rounded_long(function::erf, x), expected) << "k = " << k;
  }
  // And of float, 2^-149.
  for (long k : {1L, 2L, 3L, 5L, 1000L, (1L << 23) - 1}) {
    const float x = std::ldexp(static_cast<float>(k), -149);
    const float expected = std::ldexp(static_cast<float>(expected_units(k)), -149);
    EXPECT_EQ(correctly_rounded_float(function::erf, x), expected) << "k = " << k;
    EXPECT_EQ(correctly_rounded_float(function::erf, -x), -expected) << "k = " << k;
  }
  mpfr_clear(t);
}

// lgamma next to its zeros on the negative axis is the case where a
// reference could lose its relative accuracy through cancellation. The
// reflection formula lgamma(x) = log(pi) - log|sin(pi x)| - lgamma(1 - x),
// evaluated with 2000 bits, has its own cancellation but 1900 bits to spare
// for it, and shares nothing with mpfr_lgamma on the negative axis.
TEST(MpfrReference, LgammaNextToItsNegativeZerosAgreesWithReflection) {
  mpfr_t x, a, b, pi;
  mpfr_inits2(2000, x, a, b, pi, static_cast<mpfr_ptr>(nullptr));
  int sign = 0;
  // The zeros in (-6, -2), located to the last bit of a double by bisection
  // on the sign of lgamma; then their neighbours on both sides.
  mpfr_t probe;
  mpfr_init2(probe, 64);
  auto lgamma_positive = [&](double v) {
    mpfr_set_d(x, v, MPFR_RNDN);
    mpfr_lgamma(probe, &sign, x, MPFR_RNDN);
    return mpfr_sgn(probe) > 0;
  };
  std::vector<double> zeros;
  for (double lo = -6.0; lo < -2.0; lo += 1.0 / 1024) {
    double hi = lo + 1.0 / 1024;
    if (lo == std::floor(lo)) continue;  // a pole, not a zero
    const bool s_lo = lgamma_positive(lo);
    if (s_lo == lgamma_positive(hi)) continue;
    double l = lo, h = hi;
    while (std::nextafter(l, h) != h) {
      const double m = l + (h - l) / 2;
      (lgamma_positive(m) == s_lo ? l : h) = m;
    }
    zeros.push_back(l);
  }
  mpfr_clear(probe);
  ASSERT_EQ(zeros.size(), 8u);  // two in each of (-6,-5), ..., (-3,-2)
  for (double z : zeros) {
    double xd = std::nextafter(std::nextafter(z, 0.0), 0.0);
    for (int i = 0; i < 6; ++i, xd = std::nextafter(xd, -10.0)) {
      mpfr_set_d(x, xd, MPFR_RNDN);
      mpfr_const_pi(pi, MPFR_RNDN);
      mpfr_mul(a, pi, x, MPFR_RNDN);
      mpfr_sin(a, a, MPFR_RNDN);
      mpfr_abs(a, a, MPFR_RNDN);
      mpfr_log(a, a, MPFR_RNDN);
      mpfr_log(b, pi, MPFR_RNDN);
      mpfr_sub(a, b, a, MPFR_RNDN);
      mpfr_ui_sub(b, 1, x, MPFR_RNDN);
      mpfr_lgamma(b, &sign, b, MPFR_RNDN);
      mpfr_sub(a, a, b, MPFR_RNDN);
      const double by_reflection = mpfr_get_d(a, MPFR_RNDN);
      ASSERT_NE(by_reflection, 0.0);
      EXPECT_EQ(correctly_rounded(function::lgamma, xd), by_reflection) << std::hexfloat << xd;
      // And the error measure of the reflected value against the reference:
      // both are the correct rounding, so it is at most half an ulp.
      EXPECT_LE(ulps(function::lgamma, by_reflection, xd), 0.5) << std::hexfloat << xd;
    }
  }
  mpfr_clears(x, a, b, pi, static_cast<mpfr_ptr>(nullptr));
}

// The error measure: a correctly rounded value is within half an ulp, its
// neighbours within one and a half, the ulp is the one of the exact value's
// binade, with 2^-1074 below the normal range, and the non-finite cases
// are matched, not measured.
TEST(MpfrReference, ErrorIsMeasuredInUlpsOfTheExactValue) {
  for (double x : {0.1, 0.75, 3.5, 1e-300, 700.0}) {
    const double cr = correctly_rounded(function::expm1, x);
    const double e0 = ulps(function::expm1, cr, x);
    EXPECT_LE(e0, 0.5) << x;
    EXPECT_GT(ulps(function::expm1, std::nextafter(cr, HUGE_VAL), x), 0.5) << x;
    EXPECT_LT(ulps(function::expm1, std::nextafter(cr, HUGE_VAL), x), 1.5) << x;
    EXPECT_NEAR(ulps(function::expm1, std::nextafter(std::nextafter(cr, 0.0), 0.0), x), 2.0, 0.5)
        << x;
  }
  // erf(2^-1074 * 3) ~ 3.385 * 2^-1074: the unit is 2^-1074, not the binade's.
  EXPECT_NEAR(ulps(function::erf, 0.0, 0x3p-1074), 3.385137501286538, 1e-12);
  EXPECT_NEAR(ulps(function::erf, 0x3p-1074, 0x3p-1074), 0.385137501286538, 1e-12);
  // cbrt(8) = 2 exactly; 2 + 2^-51 is one ulp of [2, 4) away.
  EXPECT_EQ(ulps(function::cbrt, 2.0 + 0x1p-51, 8.0), 1.0);
  EXPECT_EQ(ulps(function::cbrt, 2.0 - 0x1p-52, 8.0), 0.5);  // measured in the exact value's binade
  const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ulps(function::hypot, inf, DBL_MAX, DBL_MAX), 0.0);
  // A finite result where the correct rounding overflows is infinitely
  // wrong, however near: hypot(DBL_MAX, 2^998) is 2^1024 (1 + 2^-106), half
  // an ulp of its binade above DBL_MAX, and rounds to infinity. An exact
  // value above DBL_MAX that rounds down to it is measured as any other:
  // hypot(DBL_MAX, 2^996) = DBL_MAX + 2^967 (nearly), 1/16 ulp of 2^971 away.
  EXPECT_EQ(correctly_rounded(function::hypot, DBL_MAX, 0x1p998), inf);
  EXPECT_EQ(ulps(function::hypot, DBL_MAX, DBL_MAX, 0x1p998), inf);
  EXPECT_EQ(ulps(function::hypot, DBL_MAX, DBL_MAX, DBL_MAX), inf);
  EXPECT_EQ(correctly_rounded(function::hypot, DBL_MAX, 0x1p996), DBL_MAX);
  EXPECT_NEAR(ulps(function::hypot, DBL_MAX, DBL_MAX, 0x1p996), 0.0625, 1e-6);
  EXPECT_EQ(ulps(function::hypot, inf, DBL_MAX, 0x1p996), inf);
  EXPECT_EQ(ulps(function::expm1, DBL_MAX, 709.8), inf);
  EXPECT_EQ(ulps(function::tgamma, inf, 200.0), 0.0);
  EXPECT_EQ(ulps(function::tgamma, -inf, 200.0), inf);
  EXPECT_EQ(ulps(function::acosh, nan, 0.5), 0.0);
  EXPECT_EQ(ulps(function::acosh, 0.0, 0.5), inf);
  EXPECT_EQ(ulps(function::acosh, nan, 2.0), inf);
  EXPECT_EQ(ulps(function::lgamma, inf, -4.0), 0.0);
  // The same for long double, with 64-bit significands.
  EXPECT_EQ(ulps_long(function::cbrt, 2.0L + 0x1p-62L, 8.0L), 1.0);
  EXPECT_LE(ulps_long(function::log1p, correctly_rounded_long(function::log1p, 0.3L), 0.3L), 0.5);
  EXPECT_NEAR(ulps_long(function::erf, 0.0L, 0x1p-16445L), 1.1283791670955126, 1e-12);
}

// The float rounding against the double one: the double nearest f(x) is
// within 2^-54 relative of it, so rounding that double to float gives the
// float nearest f(x) unless the double falls on a midpoint between two
// floats, which none of these does. The arguments reach float's subnormal
// results (erf next to 0, erfc past 9), its overflow (tgamma past 35.04,
// expm1 past 88.72, hypot at the top), its underflow to zero and the
// ordinary binades, where a wrong exponent range or precision would show.
TEST(MpfrReference, FloatRoundingAgreesWithTheDoubleOneNarrowed) {
  struct row {
    function f;
    float lo, hi, y;
  } rows[] = {
      {function::erf, 0x1p-149f, 0x1p-120f, 0.0f},
      {function::erf, -3.0f, 3.0f, 0.0f},
      {function::erfc, 9.0f, 11.0f, 0.0f},
      {function::erfc, -1.0f, 4.0f, 0.0f},
      {function::tgamma, 34.5f, 35.5f, 0.0f},
      {function::tgamma, -41.0f, -38.0f, 0.0f},
      {function::lgamma, -5.0f, 5.0f, 0.0f},
      {function::expm1, 88.0f, 89.5f, 0.0f},
      {function::expm1, -1e-30f, 1e-30f, 0.0f},
      {function::log1p, -0.9f, 3.0f, 0.0f},
      {function::cbrt, 0x1p-149f, 0x1p-100f, 0.0f},
      {function::acosh, 1.0f, 1.01f, 0.0f},
      {function::asinh, -1e3f, 1e3f, 0.0f},
      {function::atanh, -0.999f, 0.999f, 0.0f},
      {function::hypot, 3e38f, 3.4e38f, 1e38f},
      {function::hypot, 0x1p-149f, 0x1p-140f, 0x1p-146f},
  };
  for (const row& r : rows) {
    for (int i = 0; i <= 200; ++i) {
      const float x = r.lo + (r.hi - r.lo) * (static_cast<float>(i) / 200);
      const float expected = static_cast<float>(correctly_rounded(r.f, x, r.y));
      const float got = correctly_rounded_float(r.f, x, r.y);
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << vorna::testing::name(r.f) << "(" << x << ")";
      else
        EXPECT_EQ(got, expected) << vorna::testing::name(r.f) << "(" << std::hexfloat << x << ")";
    }
  }
}

// The float error measure and the long double one with a second argument
// (hypot): the ulp of the exact value's binade, that of the least subnormal
// below the normal range, and a finite result where the correct rounding
// overflows infinitely wrong. hypot(M, y) = M + y^2/(2M) nearly, for the
// largest finite M: y = 2^115 (float) or 2^16351 (long double) adds 1/8
// ulp and rounds down to M; 2^117 or 2^16353 adds 2 ulps and overflows.
TEST(MpfrReference, FloatAndTwoArgumentLongDoubleErrorsAreInUlpsOfTheirFormat) {
  EXPECT_EQ(ulps_float(function::cbrt, 2.0f + 0x1p-22f, 8.0f), 1.0);
  EXPECT_EQ(ulps_float(function::cbrt, 2.0f - 0x1p-23f, 8.0f), 0.5);
  EXPECT_NEAR(ulps_float(function::erf, 0.0f, 0x3p-149f), 3.385137501286538, 1e-12);
  EXPECT_LE(ulps_float(function::erfc, correctly_rounded_float(function::erfc, 0.7f), 0.7f), 0.5);
  const float finf = HUGE_VALF;
  EXPECT_EQ(ulps_float(function::tgamma, finf, 36.0f), 0.0);
  EXPECT_EQ(ulps_float(function::tgamma, FLT_MAX, 36.0f), HUGE_VAL);
  EXPECT_EQ(ulps_float(function::acosh, std::numeric_limits<float>::quiet_NaN(), 0.5f), 0.0);
  EXPECT_EQ(correctly_rounded_float(function::hypot, 3.0f, 4.0f), 5.0f);
  EXPECT_EQ(correctly_rounded_float(function::hypot, FLT_MAX, 0x1p115f), FLT_MAX);
  EXPECT_NEAR(ulps_float(function::hypot, FLT_MAX, FLT_MAX, 0x1p115f), 0.125, 1e-6);
  EXPECT_EQ(correctly_rounded_float(function::hypot, FLT_MAX, 0x1p117f), finf);
  EXPECT_EQ(ulps_float(function::hypot, FLT_MAX, FLT_MAX, 0x1p117f), HUGE_VAL);

  const long double m = LDBL_MAX, linf = HUGE_VALL;
  EXPECT_EQ(correctly_rounded_long(function::hypot, 3.0L, 4.0L), 5.0L);
  EXPECT_EQ(correctly_rounded_long(function::hypot, 0x1p-16445L, 0x1p-16445L), 0x1p-16445L);
  EXPECT_EQ(correctly_rounded_long(function::hypot, m, m), linf);
  EXPECT_EQ(correctly_rounded_long(function::hypot, m, 0x1p16351L), m);
  EXPECT_NEAR(ulps_long(function::hypot, m, m, 0x1p16351L), 0.125, 1e-6);
  EXPECT_EQ(correctly_rounded_long(function::hypot, m, 0x1p16353L), linf);
  EXPECT_EQ(ulps_long(function::hypot, m, m, 0x1p16353L), HUGE_VAL);
  EXPECT_EQ(ulps_long(function::hypot, linf, m, 0x1p16353L), 0.0);
  // 5 + 2^-61 is one ulp of [4, 8) above hypot(3, 4).
  EXPECT_EQ(ulps_long(function::hypot, 5.0L + 0x1p-61L, 3.0L, 4.0L), 1.0);
}

}  // namespace
