// The long double results as the long double companions compute them: the
// policy templates with a long double argument and the C policy, which take
// the paths of precision 64 (the extended Lanczos path and the scaled
// reflection of tgamma, lgamma's recurrence next to its zeros and Stirling's
// series, erf's Taylor
// table, the exact erfc steps, cbrt's residual series, asinh's log1p form,
// expm1 up to ln of the largest long double). Each row samples an interval
// where one of those paths decides the result, with a fixed seed, and
// bounds the error by the largest that vorna-long-double measured there on
// 10^6 samples, plus about 5%: a path that loses the extra precision it
// carries (or overflows, or underflows to 0) fails by ulps to infinity.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "mpfr_reference.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/hypot.hpp"

namespace {

using vorna::testing::function;
namespace vm = vorna::math;

long double result_of(function f, long double x) {
  const vm::c_call_policy pol;
  switch (f) {
    case function::tgamma:
      return vm::tgamma(x, pol);
    case function::lgamma:
      return vm::lgamma(x, pol);
    case function::erf:
      return vm::erf(x, pol);
    case function::erfc:
      return vm::erfc(x, pol);
    case function::cbrt:
      return vm::cbrt(x, pol);
    case function::asinh:
      return vm::asinh(x, pol);
    case function::expm1:
      return vm::expm1(x, pol);
    default:
      throw std::logic_error("no long double result for this function here");
  }
}

struct row {
  function f;
  long double lo, hi;
  double own_limit;  // ulps, with the library's own routines
  const char* what;
  // With the platform's (VORNA_MATH_PLATFORM_ROUTINES), where a routine
  // the path calls rounds otherwise; 0: the same limit.
  double platform_limit = 0;

  double limit() const {
#if defined(VORNA_MATH_PLATFORM_ROUTINES)
    if (platform_limit > 0) return platform_limit;
#endif
    return own_limit;
  }
};

// The largest error over `count` arguments uniform in [lo, hi], drawn with
// the row's own seed.
double largest_error(const row& r, std::uint64_t seed, int count, long double& worst) {
  std::mt19937_64 rng(seed);
  double largest = 0;
  for (int i = 0; i < count; ++i) {
    const long double u = std::ldexp(static_cast<long double>(rng()), -64);
    const long double x = r.lo + (r.hi - r.lo) * u;
    const double e = vorna::testing::ulps_long(r.f, result_of(r.f, x), x);
    if (!(e <= largest)) {
      largest = e;
      worst = x;
    }
  }
  return largest;
}

TEST(LongDoubleResults, EachExtendedPathKeepsItsMeasuredBound) {
  const row rows[] = {
      {function::tgamma, 0x1p-30L, 1.0L, 4.7, "plain Lanczos sum in z, (0, 1]"},
      {function::tgamma, 1.0L, 20.0L, 2.0, "compensated Lanczos sum and e^E, [1, 20]"},
      {function::tgamma, 20.0L, 171.6L, 2.0, "compensated Lanczos sum and e^E, [20, 171.6]"},
      {function::tgamma, 171.6L, 1755.4L, 3.4, "e^E up to the overflow"},
      {function::tgamma, -20.0L, -1.0L, 5.7, "the product of the shift in two parts"},
      {function::tgamma, -171.0L, -20.0L, 4.8, "reflection with sin(pi z) in two parts"},
      {function::tgamma, -1755.0L, -1700.0L, 5.0, "reflection below -1700, scaled by 2^-16384"},
      {function::tgamma, -1765.0L, -1755.0L, 3.3, "reflection, normal to subnormal results"},
      {function::lgamma, -20.0L, -2.0L, 3.5, "recurrence next to the zeros"},
      {function::lgamma, 3.0L, 15.0L, 0.95, "one product, its logarithm in two parts"},
      {function::lgamma, 15.0L, 100.0L, 0.55, "Stirling's series, ln x in two parts"},
      {function::lgamma, 100.0L, 1e6L, 0.55, "Stirling's series, ln x in two parts"},
      {function::lgamma, 1e4780L, 1.04e4928L, 0.55,
       "Stirling's series scaled by 2^-64, at the top"},
      {function::erf, 0.5L, 1.5L, 0.65, "Taylor table"},
      {function::erf, -1.5L, -0.5L, 0.65, "Taylor table, odd"},
      {function::erf, 0x1p-40L, 0.5L, 0.75, "z (Y + R) as an exact product"},
      {function::erfc, 0.5L, 1.5L, 2.9, "exp(-z^2) once, quotient with remainder"},
      {function::erfc, 1.5L, 106.0L, 1.6, "exp(-z^2) once, quotient with remainder"},
      {function::cbrt, -1000.0L, 1000.0L, 0.51, "residual series"},
      {function::cbrt, 1e310L, 1e600L, 0.51, "residual series, two exact scalings"},
      {function::cbrt, -1e-600L, -1e-320L, 0.51, "residual series, two exact scalings, odd"},
      {function::cbrt, 1e4930L, LDBL_MAX, 0.51, "residual series at the top of the range"},
      {function::cbrt, 0x1p-16440L, 0x1p-16300L, 0.51, "residual series, subnormal arguments"},
      // The platform's log1pl is within about 2.5 ulps here.
      {function::asinh, 0x1.4p-16L, 4.0L, 1.35, "log1p of an exact sum", 2.6},
      {function::asinh, -4.0L, -0x1.4p-16L, 1.35, "log1p of an exact sum, odd", 2.6},
      {function::expm1, 11356.0L, 11356.523L, 1.05, "finite up to ln of the largest"},
  };
  std::uint64_t seed = 1;
  for (const row& r : rows) {
    long double worst = 0;
    const double e = largest_error(r, seed++, 4000, worst);
    EXPECT_LE(e, r.limit()) << vorna::testing::name(r.f) << ", " << r.what << ": at "
                            << std::hexfloat << static_cast<double>(worst) << " (long double "
                            << static_cast<double>(worst) << ")";
  }
}

// The zeros of lgamma on (-8, -2), located by bisection on the sign of
// MPFR's lgamma to the last bit of a long double, and the arguments at
// 2^-k of each, k = 8 ... 28: there the reflection's terms cancel down to a
// result of about 2^-k, and only the recurrence carried to 2^-80 keeps it
// within a few ulps. (Closer still the 2^-80 shows: 2^-80 of a result near
// 2^-36 is 8 ulps.)
TEST(LongDoubleResults, LgammaNextToItsNegativeZeros) {
  mpfr_t x, y;
  mpfr_inits2(256, x, y, static_cast<mpfr_ptr>(nullptr));
  int sign = 0;
  auto positive = [&](long double v) {
    mpfr_set_ld(x, v, MPFR_RNDN);
    mpfr_lgamma(y, &sign, x, MPFR_RNDN);
    return mpfr_sgn(y) > 0;
  };
  int zeros = 0;
  double largest = 0;
  for (long double lo = -8; lo < -2; lo += 1.0L / 256) {
    // From a pole, where lgamma is +infinity, the step starts one ulp above.
    long double l = lo == std::floor(lo) ? std::nextafter(lo, 0.0L) : lo, h = lo + 1.0L / 256;
    const bool s = positive(l);
    if (s == positive(h)) continue;
    while (std::nextafter(l, h) != h) {
      const long double m = l + (h - l) / 2;
      (positive(m) == s ? l : h) = m;
    }
    ++zeros;
    for (int k = 8; k <= 28; k += 4)
      for (long double d : {std::ldexp(1.0L, -k), -std::ldexp(1.0L, -k)}) {
        const long double v = l + d;
        const double e =
            vorna::testing::ulps_long(function::lgamma, result_of(function::lgamma, v), v);
        EXPECT_LE(e, 3.5) << std::hexfloat << static_cast<double>(v);
        if (e > largest) largest = e;
      }
  }
  mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
  EXPECT_EQ(zeros, 12);  // two in each of (-8, -7), ..., (-3, -2)
  EXPECT_GT(largest, 0.0);
}

// Where the double paths overflowed or underflowed too early for a long
// double result, the value itself (a subnormal one reported, as the
// narrowing reports it).
TEST(LongDoubleResults, TheEndsOfTheLongDoubleRange) {
  struct end {
    function f;
    long double x;
  } ends[] = {
      {function::expm1, 11356.5L},     // e^x near 2^16383.9, finite
      {function::tgamma, 1755.5L},     // 8.3e4931, below the largest long double
      {function::tgamma, -1755.5L},    // about 1e-4935, subnormal
      {function::tgamma, -1758.5L},    // about 1e-4942, subnormal
      {function::lgamma, 1.04e4928L},  // 1.18e4932, next to the largest long double
      {function::cbrt, LDBL_MAX},      // g^3 + 2y would overflow in Halley's step
      {function::cbrt, -LDBL_MAX},
      {function::cbrt, LDBL_TRUE_MIN},  // 2^-16445: its root 2^-5481.67
  };
  for (const end& c : ends) {
    const long double r = result_of(c.f, c.x);
    EXPECT_TRUE(std::isfinite(r) && r != 0) << vorna::testing::name(c.f);
    EXPECT_LE(vorna::testing::ulps_long(c.f, r, c.x), 3.5) << vorna::testing::name(c.f);
  }
  // And where they do overflow or underflow, reported.
  errno = 0;
  EXPECT_EQ(result_of(function::expm1, 11356.53L), HUGE_VALL);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(result_of(function::tgamma, 1755.6L), HUGE_VALL);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(result_of(function::lgamma, 1.05e4928L), HUGE_VALL);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(result_of(function::tgamma, -1780.5L), 0.0L);
  EXPECT_EQ(errno, ERANGE);
}

// The long double hypotenuse carries the sum of the squares exactly and
// corrects its root once: within 0.76 ulps (0.750 measured on 10^6
// samples; the rounding of x sqrt(1 + (y/x)^2) in long double reaches 1.9)
// on each scale: ordinary sides, sides whose squares would overflow or
// underflow, subnormal sides, and a short side far below the long one. At
// the top the hypotenuse overflows, reported.
TEST(LongDoubleResults, HypotOnEveryScale) {
  const vm::c_call_policy pol;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<long double> unit(1, 2);
  const struct scale {
    int x, y;  // the sides' binades
  } scales[] = {{0, 0},           {0, -20},         {10, 9},        {16000, 15999},
                {-16000, -16001}, {-16390, -16400}, {16383, 16300}, {0, -62}};
  for (const scale& s : scales)
    for (int i = 0; i < 2000; ++i) {
      const long double x = std::ldexp(unit(rng), s.x), y = std::ldexp(unit(rng), s.y);
      const long double r = vm::hypot(x, y, pol);
      EXPECT_LE(vorna::testing::ulps_long(function::hypot, r, x, y), 0.76)
          << "hypot(" << static_cast<double>(x) << ", " << static_cast<double>(y) << ")";
      ASSERT_EQ(vm::hypot(-y, x, pol), r);
    }
  errno = 0;
  EXPECT_EQ(vm::hypot(LDBL_MAX, LDBL_MAX, pol), HUGE_VALL);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(vm::hypot(LDBL_MAX, 1.0L, pol), LDBL_MAX);
  EXPECT_EQ(errno, 0);
}

}  // namespace
