// expm1 and sqrt1pm1: both rational fits and the exponential branch against
// MPFR, the switch between them at |x| = 1/2, overflow and the saturation at
// -1, tiny and subnormal arguments, and the two forms of sqrt1pm1 on either
// side of |x| = 3/4.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mpfr_reference.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/special_functions/sqrt1pm1.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::function;
using vorna::math::precision_tag;
using vorna::math::promoted_call_policy;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMaxDouble = std::numeric_limits<double>::max();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the x87 format
}

long double kernel53(long double x) {
  return vorna::math::detail::expm1_imp(x, precision_tag<53>(), promoted_call_policy());
}
long double kernel64(long double x) {
  return vorna::math::detail::expm1_imp(x, precision_tag<64>(), promoted_call_policy());
}
long double up(long double x) { return std::nextafter(x, std::numeric_limits<long double>::infinity()); }
long double down(long double x) { return std::nextafter(x, -std::numeric_limits<long double>::infinity()); }

// Arguments spread over [-0.5, 0.5]: an even grid, and magnitudes from
// 1e-20 up on a logarithmic scale, both signs, plus the end points.
std::vector<long double> rational_arguments() {
  std::vector<long double> xs;
  for (int i = -2000; i <= 2000; ++i)
    if (i != 0) xs.push_back(0.5L * i / 2000);
  for (int i = 0; i <= 400; ++i) {
    const long double m = std::pow(10.0L, -20.0L + 19.7L * i / 400);
    xs.push_back(m);
    xs.push_back(-m);
  }
  return xs;
}

TEST(Expm1Kernel, RationalFitsAgainstMpfr) {
  // The 64-bit fit is good to about 1e-21 relative; evaluated in long
  // double the result stays within a few ulps. The 53-bit fit is good to
  // 3e-17 relative, far beyond what the double result needs, plus the
  // roundings of the evaluation.
  const long double bound53 = 3e-17L + 8 * 0x1p-64L;
  for (long double x : rational_arguments()) {
    errno = 0;
    const long double r64 = kernel64(x);
    const long double r53 = kernel53(x);
    EXPECT_EQ(errno, 0) << static_cast<double>(x);
    EXPECT_LE(vorna::testing::ulps_long(function::expm1, r64, x), 3.0) << static_cast<double>(x);
    const long double exact = vorna::testing::correctly_rounded_long(function::expm1, x);
    EXPECT_LE(std::fabs(r53 - exact) / std::fabs(exact), bound53) << static_cast<double>(x);
  }
}

TEST(Expm1Kernel, ExponentialBranchBeyondOneHalfAgainstMpfr) {
  // Away from zero both precisions share exp(x) - 1; it stays accurate all
  // the way down to -1 and up to the end of the long double range.
  std::vector<long double> xs;
  for (int i = 0; i <= 1000; ++i) {
    const long double m = 0.5L * std::pow(22712.0L, i / 1000.0L);  // 0.5 .. 11356
    if (m > 0.5L && m < 11356) {
      xs.push_back(m);
      xs.push_back(-m);
    }
  }
  xs.push_back(down(11356.0L));
  xs.push_back(-down(11356.0L));
  for (long double x : xs) {
    errno = 0;
    const long double r = kernel64(x);
    EXPECT_EQ(errno, 0) << static_cast<double>(x);
    EXPECT_TRUE(same_bits(r, kernel53(x))) << static_cast<double>(x);
    EXPECT_LE(vorna::testing::ulps_long(function::expm1, r, x), 2.0) << static_cast<double>(x);
  }
}

TEST(Expm1Kernel, SwitchesToTheExponentialJustBeyondOneHalf) {
  // The two fits differ by far more than an ulp, so wherever the 53- and
  // 64-bit kernels disagree the rational form is in use, and where they
  // agree bit for bit it is not. ±0.5 itself still belongs to the fits.
  for (long double edge : {0.5L, -0.5L}) {
    long double inside = edge;
    long double outside = edge > 0 ? up(edge) : down(edge);
    for (int k = 0; k < 32; ++k) {
      EXPECT_FALSE(same_bits(kernel53(inside), kernel64(inside))) << static_cast<double>(inside);
      EXPECT_TRUE(same_bits(kernel53(outside), kernel64(outside))) << static_cast<double>(outside);
      inside = edge > 0 ? down(inside) : up(inside);
      outside = edge > 0 ? up(outside) : down(outside);
    }
  }
}

TEST(Expm1, DoubleResultsAgainstMpfr) {
  // The 53-bit fit evaluated in long double and rounded once: half an ulp
  // for the rounding plus the fit's own 3e-17 relative (at most a quarter
  // of a double ulp); the exponential branch is closer still.
  std::vector<double> xs;
  for (int i = -3000; i <= 3000; ++i) xs.push_back(i / 6000.0);
  for (int i = 0; i <= 600; ++i) {
    const double m = std::pow(10.0, -300.0 + 302.851 * i / 600);  // up to about 709.7
    xs.push_back(m);
    xs.push_back(-m);
  }
  for (double x : xs) {
    errno = 0;
    const double r = vorna_expm1(x);
    EXPECT_EQ(errno, 0) << x;
    EXPECT_LE(vorna::testing::ulps(function::expm1, r, x), 0.5 + 0.25) << x;
  }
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
  for (const Case& c : cases) {
    errno = 0;
    const double r = vorna_expm1(c.x);
    EXPECT_EQ(errno, c.expected_errno) << c.x;
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isfinite(r)) << c.x;
      EXPECT_GT(r, 1.797e308) << c.x;
      EXPECT_EQ(r, vorna::testing::correctly_rounded(function::expm1, c.x)) << c.x;
    } else {
      EXPECT_TRUE(same_bits(r, c.expected)) << c.x << " gave " << r;
    }
  }
}

TEST(Expm1, LongDoubleEntryAtTheEndsOfItsRange) {
  const promoted_call_policy pol;
  struct Case {
    long double x;
    int expected_errno;
  } cases[] = {
      {down(11356.0L), 0}, {11356.0L, ERANGE}, {std::numeric_limits<long double>::infinity(), ERANGE},
      {-11355.5L, 0},      {-11356.0L, 0},     {-std::numeric_limits<long double>::infinity(), 0},
  };
  for (const Case& c : cases) {
    errno = 0;
    const long double r = vorna::math::expm1<long double, promoted_call_policy>(c.x, pol);
    EXPECT_EQ(errno, c.expected_errno) << static_cast<double>(c.x);
    if (c.x > 0 && c.expected_errno != 0)
      EXPECT_EQ(r, std::numeric_limits<long double>::infinity());
    else if (c.x > 0)
      EXPECT_LE(vorna::testing::ulps_long(function::expm1, r, c.x), 2.0);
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
      {0.0, 0},
      {-0.0, 0},
      {1e-300, 0},
      {-1e-300, 0},
      {0x1p-1022, 0},
      {-0x1p-1022, 0},
      {0x1p-64, 0},
      {1e-310, ERANGE},
      {-1e-310, ERANGE},
      {0x1p-1022 - 0x1p-1074, ERANGE},
      {4.9e-324, ERANGE},
      {-4.9e-324, ERANGE},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_TRUE(same_bits(vorna_expm1(c.x), c.x)) << c.x;
    EXPECT_EQ(errno, c.expected_errno) << c.x;
  }
}

TEST(Expm1, NanPassesWithoutReport) {
  errno = 0;
  EXPECT_TRUE(std::isnan(vorna_expm1(kNan)));
  EXPECT_TRUE(std::isnan(vorna_expm1(-kNan)));
  EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN())));
  EXPECT_EQ(errno, 0);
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

// sqrt(1 + x) - 1, exact to 256 bits, then rounded to long double.
long double sqrt1pm1_reference(long double x) {
  mpfr_t v;
  mpfr_init2(v, 256);
  mpfr_set_ld(v, x, MPFR_RNDN);
  mpfr_add_ui(v, v, 1, MPFR_RNDN);
  mpfr_sqrt(v, v, MPFR_RNDN);
  mpfr_sub_ui(v, v, 1, MPFR_RNDN);
  const long double r = mpfr_get_ld(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

long double sqrt1pm1(long double x) {
  return vorna::math::sqrt1pm1(x, promoted_call_policy());
}

TEST(Sqrt1pm1, AgainstMpfr) {
  std::vector<long double> xs;
  for (int i = -999; i <= 3000; ++i) xs.push_back(i / 1000.0L);
  for (int i = 0; i <= 300; ++i) {
    const long double m = std::pow(10.0L, -19.0L + 18.0L * i / 300);
    xs.push_back(m);
    xs.push_back(-m);
  }
  for (long double x : xs) {
    if (x == 0) continue;
    errno = 0;
    const long double r = sqrt1pm1(x);
    EXPECT_EQ(errno, 0) << static_cast<double>(x);
    const long double exact = sqrt1pm1_reference(x);
    // A few ulps: the sum and the final subtraction of the square-root
    // form, or the log1p and expm1 of the other, each add one or two.
    EXPECT_LE(std::fabs(r - exact) / std::fabs(exact), 8 * 0x1p-64L) << static_cast<double>(x);
  }
  errno = 0;
  EXPECT_TRUE(same_bits(sqrt1pm1(0.0L), 0.0L));
  EXPECT_TRUE(std::isnan(sqrt1pm1(std::numeric_limits<long double>::quiet_NaN())));
  EXPECT_EQ(errno, 0);
}

TEST(Sqrt1pm1, SquareRootFormOnlyBeyondThreeQuarters) {
  // Up to |x| = 3/4 inclusive the result is expm1(log1p(x)/2) with the
  // long double entries; beyond, sqrt(1 + x) - 1. Each side is sampled
  // next to the switch and across its range; on every side the two forms
  // disagree somewhere, so a misplaced or one-sided switch shows.
  const promoted_call_policy pol;
  auto through_logs = [&](long double x) {
    return vorna::math::expm1<long double, promoted_call_policy>(vorna::math::log1p(x, pol) / 2,
                                                                 pol);
  };
  auto through_root = [](long double x) { return std::sqrt(x + 1) - 1; };
  for (long double edge : {0.75L, -0.75L}) {
    const long double toward_zero = edge > 0 ? -1.0L : 1.0L;
    std::vector<long double> inside, outside;
    long double in = edge;
    long double out = std::nextafter(edge, -toward_zero * 2);
    for (int k = 0; k < 64; ++k) {
      inside.push_back(in);
      outside.push_back(out);
      in = std::nextafter(in, toward_zero);
      out = std::nextafter(out, -toward_zero * 2);
    }
    for (int k = 1; k < 250; ++k) {
      inside.push_back(edge + toward_zero * (0.5L * k / 250));    // toward 0.25 in magnitude
      outside.push_back(edge - toward_zero * (0.25L * k / 250));  // toward 1 in magnitude
    }
    int inside_distinct = 0;
    int outside_distinct = 0;
    for (long double x : inside) {
      EXPECT_TRUE(same_bits(sqrt1pm1(x), through_logs(x))) << static_cast<double>(x);
      inside_distinct += !same_bits(through_logs(x), through_root(x));
    }
    for (long double x : outside) {
      EXPECT_TRUE(same_bits(sqrt1pm1(x), through_root(x))) << static_cast<double>(x);
      outside_distinct += !same_bits(through_logs(x), through_root(x));
    }
    EXPECT_GT(inside_distinct, 0) << static_cast<double>(edge);
    EXPECT_GT(outside_distinct, 0) << static_cast<double>(edge);
  }
}

}  // namespace
