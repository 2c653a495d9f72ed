// erf and erfc: the exports with their reports, the reflection, the limits
// beyond which a result is exact, and both kernels (the 53-bit one behind
// the exports and the 64-bit one used in long double) against MPFR.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "mpfr_reference.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math_c99.h"

namespace {

namespace vm = vorna::math;
using vorna::testing::function;
using vorna::testing::name;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const long double kInfL = std::numeric_limits<long double>::infinity();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

long double kernel53(long double z, bool complement) {
  return vm::detail::erf_imp(z, complement, vm::promoted_call_policy(), vm::precision_tag<53>());
}
long double kernel64(long double z, bool complement) {
  return vm::detail::erf_imp(z, complement, vm::promoted_call_policy(), vm::precision_tag<64>());
}

double call(function f, double x) { return f == function::erf ? vorna_erf(x) : vorna_erfc(x); }

// Results that are exact whatever the approximation, with their reports.
// Each case runs twice: from errno 0, and from EDOM, which a call that
// reports nothing must leave alone.
TEST(Erf, ExactResultsAndReports) {
  struct Case {
    function f;
    double x;
    double expected;  // compared bit for bit; NaN compares as NaN
    int report;
  } cases[] = {
      // The sign of a zero argument is not kept.
      {function::erf, 0.0, 0.0, 0},
      {function::erf, -0.0, 0.0, 0},
      {function::erfc, 0.0, 1.0, 0},
      {function::erfc, -0.0, 1.0, 0},
      {function::erf, kInf, 1.0, 0},
      {function::erf, -kInf, -1.0, 0},
      {function::erfc, kInf, 0.0, 0},
      {function::erfc, -kInf, 2.0, 0},
      // A NaN is reported as a denormal result, for both functions.
      {function::erf, kNan, kNan, ERANGE},
      {function::erf, -kNan, kNan, ERANGE},
      {function::erfc, kNan, kNan, ERANGE},
      // erf is 1 from the float nearest 5.8 on; the double nearest 5.8 lies
      // below it and gets 1 - erfc(5.8), which rounds to 1 - 2^-52.
      {function::erf, 5.8, 1 - 0x1p-52, 0},
      {function::erf, std::nextafter(5.80000019073486328125, 0.0), 1 - 0x1p-52, 0},
      {function::erf, 5.80000019073486328125, 1.0, 0},
      {function::erf, -5.80000019073486328125, -1.0, 0},
      {function::erf, 27.0, 1.0, 0},
      // erfc is exactly 0 from 28 on, with nothing to report; just below 28
      // it is a tiny long double that rounds to zero in double.
      {function::erfc, 28.0, 0.0, 0},
      {function::erfc, 1e300, 0.0, 0},
      {function::erfc, std::nextafter(28.0, 0.0), 0.0, ERANGE},
      {function::erfc, 27.5, 0.0, ERANGE},
      {function::erfc, -28.0, 2.0, 0},
      {function::erfc, -1e300, 2.0, 0},
  };
  for (const Case& c : cases) {
    for (int prior : {0, EDOM}) {
      errno = prior;
      const double r = call(c.f, c.x);
      const int report = errno;
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(r)) << name(c.f) << "(" << c.x << ")";
      else
        EXPECT_TRUE(same_bits(r, c.expected))
            << name(c.f) << "(" << c.x << ") = " << r << ", expected " << c.expected;
      EXPECT_EQ(report, c.report ? c.report : prior) << name(c.f) << "(" << c.x << ")";
    }
  }
}

// Tiny arguments (the product form below 1e-10 and the rational form just
// above) and results at the bottom of the double range: the value is the
// correctly rounded one, and ERANGE is set exactly when it is subnormal or
// a non-zero result became zero.
TEST(Erf, TinyAndSubnormalResults) {
  struct Case {
    function f;
    double x;
    int report;
  } cases[] = {
      {function::erf, 0x1p-1074, ERANGE},  // rounds to the smallest subnormal
      {function::erf, -0x1p-1074, ERANGE},
      {function::erf, 1e-320, ERANGE},
      {function::erf, 0x1p-1023, ERANGE},
      {function::erf, 0x1.dp-1023, 0},  // a subnormal argument whose erf is normal
      {function::erf, DBL_MIN, 0},
      {function::erf, 1e-300, 0},
      {function::erf, 1e-11, 0},
      {function::erf, -3e-15, 0},
      {function::erf, std::nextafter(1e-10, 0.0), 0},
      {function::erf, 1e-10, 0},
      {function::erf, 3e-10, 0},
      {function::erfc, 1e-11, 0},
      {function::erfc, -0x1p-1074, 0},
      {function::erfc, 26.5, 0},  // 2.2e-307, still normal
      {function::erfc, 26.6, ERANGE},
      {function::erfc, 27.0, ERANGE},
      {function::erfc, 27.2, ERANGE},  // two smallest subnormals
  };
  for (const Case& c : cases) {
    errno = 0;
    const double r = call(c.f, c.x);
    EXPECT_EQ(errno, c.report) << name(c.f) << "(" << c.x << ")";
    EXPECT_EQ(r, vorna::testing::correctly_rounded(c.f, c.x)) << name(c.f) << "(" << c.x << ")";
    if (c.report) EXPECT_EQ(std::fpclassify(r), FP_SUBNORMAL) << name(c.f) << "(" << c.x << ")";
  }
}

// Negative arguments are reflected onto positive ones: erf is odd, erfc(z)
// is 2 - erfc(-z) below -0.5 and 1 + erf(-z) from -0.5 up to 0, bit for bit
// in long double, in both kernels.
TEST(Erf, NegativeArgumentsAreReflected) {
  const long double xs[] = {1e-12L, 0.3L, 0.5L, 0.75L, 1.5L, 2.0L, 2.5L, 3.3L,
                            4.5L,   5.0L, 5.8L, 6.5L,  27.0L, 30.0L, 200.0L};
  using kernel = long double (*)(long double, bool);
  for (kernel k : {kernel53, kernel64}) {
    for (long double x : xs) {
      EXPECT_TRUE(k(-x, false) == -k(x, false)) << x;
      const long double expected = x > 0.5L ? 2 - k(x, true) : 1 + k(x, false);
      EXPECT_TRUE(k(-x, true) == expected) << x;
    }
  }
  for (long double x : xs) {
    const double d = static_cast<double>(x);
    EXPECT_TRUE(same_bits(vorna_erf(-d), -vorna_erf(d))) << d;
    EXPECT_LE(vorna::testing::ulps(function::erfc, vorna_erfc(-d), -d), 1.0) << d;
  }
}

// The rational approximations in long double, before any rounding to
// double, on a grid over each interval and its upper end: the function
// each interval approximates directly (erf below 0.5, erfc from 0.5 on).
// The bounds sit just above the largest error of each fit on this grid, so
// a coefficient or offset that is off in any but its last few digits fails
// here.
TEST(Erf, KernelsAgainstMpfr) {
  struct Interval {
    long double lo, hi;
    double bound53, bound64;  // in units in the last place of long double
  } intervals[] = {
      {1e-10L, 0.5L, 300, 2},
      {0.5L, 1.5L, 2400, 4},
      {1.5L, 2.5L, 160, 4},
      {2.5L, 4.5L, 600, 4},
      {4.5L, 28.0L, 1100, 5},
      // Beyond the 53-bit limit, where erfc is still normal in long double.
      {28.0L, 106.5L, -1, 5},
  };
  const int steps = 2000;
  for (const Interval& iv : intervals) {
    const function f = iv.lo < 0.5L ? function::erf : function::erfc;
    double worst53 = 0, worst64 = 0;
    for (int i = 0; i <= steps; ++i) {
      const long double z =
          i < steps ? iv.lo + (iv.hi - iv.lo) * i / steps : std::nextafter(iv.hi, 0.0L);
      const bool complement = f == function::erfc;
      if (iv.bound53 >= 0)
        worst53 = std::max(worst53, vorna::testing::ulps_long(f, kernel53(z, complement), z));
      worst64 = std::max(worst64, vorna::testing::ulps_long(f, kernel64(z, complement), z));
    }
    if (iv.bound53 >= 0) EXPECT_LE(worst53, iv.bound53) << "[" << iv.lo << ", " << iv.hi << ")";
    EXPECT_LE(worst64, iv.bound64) << "[" << iv.lo << ", " << iv.hi << ")";
  }
}

// The exports over the ranges where the functions vary, and over random
// bit patterns, against the exact value: the 53-bit fit is good to about
// one ulp of double before the final rounding (erfc comes within 1.5 ulps,
// erf within 1), and from 5.8 on erf is taken as 1, up to 2.2 ulps above
// the exact value. errno is set exactly when the result is subnormal or a
// non-zero erfc became zero.
TEST(Erf, ExportsAgainstMpfr) {
  std::mt19937_64 gen(20240607);
  std::uniform_real_distribution<double> erf_range(-5.8, 5.8), erfc_range(-6.0, 28.5);
  auto check = [](function f, double x) {
    errno = 0;
    const double r = call(f, x);
    const int report = errno;
    const double bound = f == function::erfc ? 1.5 : std::fabs(x) < 5.8 ? 1.0 : 2.25;
    EXPECT_LE(vorna::testing::ulps(f, r, x), bound) << name(f) << "(" << x << ")";
    const bool tiny = std::fpclassify(r) == FP_SUBNORMAL ||
                      (r == 0 && f == function::erfc && x > 0 && x < 28);
    EXPECT_EQ(report, tiny ? ERANGE : 0) << name(f) << "(" << x << ") = " << r;
    return !::testing::Test::HasFailure();
  };
  for (int i = 0; i < 5000; ++i) {
    if (!check(function::erf, erf_range(gen))) return;
    if (!check(function::erfc, erfc_range(gen))) return;
  }
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = gen();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isnan(x)) continue;
    if (!check(function::erf, x)) return;
    if (!check(function::erfc, x)) return;
  }
}

// The head of the split exponential, taken from the bits of z, against its
// definition through the platform: floorl(ldexpl(m, K)) * 2^(e - K) with
// m, e = frexpl(z). Random significands over the exponents the kernels
// split (z from 0.5 to 110), and doubles, whose low bits are zero.
TEST(Erf, SplitHeadIsTheLeadingBitsOfZ) {
  auto by_definition = [](long double z, int k) {
    int e;
    const long double m = ::frexpl(z, &e);
    return ::ldexpl(::floorl(::ldexpl(m, k)), e - k);
  };
  std::mt19937_64 gen(5);
  std::uniform_int_distribution<int> exponent(-1, 6);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = gen() | (std::uint64_t(1) << 63);
    const long double z = std::ldexp(static_cast<long double>(bits), exponent(gen) - 64);
    const long double d = static_cast<double>(z);
    for (long double x : {z, d}) {
      ASSERT_TRUE(vm::detail::erf_leading_bits<26>(x) == by_definition(x, 26)) << x;
      ASSERT_TRUE(vm::detail::erf_leading_bits<32>(x) == by_definition(x, 32)) << x;
    }
  }
}

// The 64-bit kernel at its ends: zero, the product form, the limit beyond
// which erf is 1 (the float nearest 6.4; the long double nearest 6.4 lies
// below it), and the erfc limit 110, below which exp(-z^2) underflows long
// double from about 106.8 on without that leaking into errno.
TEST(Erf, SixtyFourBitKernelEnds) {
  struct Case {
    long double z;
    bool complement;
    long double expected;
  } exact[] = {
      {0.0L, false, 0.0L},
      {-0.0L, false, 0.0L},
      {0.0L, true, 1.0L},
      {6.400000095367431640625L, false, 1.0L},
      {-6.400000095367431640625L, false, -1.0L},
      {kInfL, false, 1.0L},
      {-kInfL, false, -1.0L},
      {110.0L, true, 0.0L},
      {std::nextafter(110.0L, 0.0L), true, 0.0L},
      {1e4000L, true, 0.0L},
      {kInfL, true, 0.0L},
      {-110.0L, true, 2.0L},
      {-kInfL, true, 2.0L},
  };
  for (const Case& c : exact) {
    errno = 0;
    const long double r = kernel64(c.z, c.complement);
    EXPECT_TRUE(r == c.expected && !std::signbit(r) == !std::signbit(c.expected))
        << c.z << " " << c.complement << " -> " << r;
    EXPECT_EQ(errno, 0) << c.z;
  }
  // Just inside the limits the result is not exact, and it is accurate.
  const long double inside[] = {std::nextafter(6.400000095367431640625L, 0.0L), 6.4L, 1e-12L,
                                1e-10L, std::nextafter(1e-10L, 0.0L)};
  for (long double z : inside) {
    errno = 0;
    const long double r = kernel64(z, false);
    EXPECT_LT(r, 1.0L) << z;
    EXPECT_LE(vorna::testing::ulps_long(function::erf, r, z), 2.0) << z;
    EXPECT_EQ(errno, 0) << z;
  }
  // Where erfc leaves the normal range of long double: subnormal, then
  // zero, reported by nothing inside the kernel.
  for (long double z : {106.0L, 106.6L, 106.75L, 106.9L, 109.0L}) {
    errno = 0;
    const long double r = kernel64(z, true);
    EXPECT_EQ(errno, 0) << z;
    EXPECT_LE(vorna::testing::ulps_long(function::erfc, r, z), 5.0) << z;
  }
  // NaN: the kernel hands it back without a report.
  errno = 0;
  EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN(), false)));
  EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN(), true)));
  EXPECT_EQ(errno, 0);
}

// The long double entry: the 64-bit kernel narrowed to long double, which
// finds nothing to report at the arguments used while the library loads.
TEST(Erf, LongDoubleEntry) {
  for (long double z : {static_cast<long double>(1e-12), 0.25L, 1.25L, 2.25L, 4.25L, 5.25L}) {
    errno = 0;
    const long double r = vm::erf<long double, vm::promoted_call_policy>(z, vm::promoted_call_policy());
    EXPECT_EQ(errno, 0) << z;
    EXPECT_TRUE(r == kernel64(z, false)) << z;
    EXPECT_LE(vorna::testing::ulps_long(function::erf, r, z), 2.0) << z;
  }
}

}  // namespace
