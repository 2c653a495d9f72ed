// erf and erfc: the exports with their reports, the reflection, the limits
// beyond which a result is exact, and the ends of the 64-bit kernel used in
// long double. Both kernels and the exports are measured over their whole
// range in tests/accuracy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math_c99.h"

namespace {

namespace vm = vorna::math;
using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::function;
using vorna::testing::is_accurate;
using vorna::testing::ld_tolerance_for;
using vorna::testing::name;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const long double kInfL = std::numeric_limits<long double>::infinity();

long double kernel53(long double z, bool complement) {
  return vm::detail::erf_imp(z, complement, vm::promoted_call_policy(), vm::precision_tag<53>());
}
long double kernel64(long double z, bool complement) {
  return vm::detail::erf_imp(z, complement, vm::promoted_call_policy(), vm::precision_tag<64>());
}

double call(function f, double x) { return f == function::erf ? vorna_erf(x) : vorna_erfc(x); }

// Results that are exact whatever the approximation, with their reports.
// Each case runs from errno 0 and from a sentinel, which a call that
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
    for (int prior : errno_presets) {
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
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = call(c.f, c.x);
      EXPECT_EQ(errno, errno_after(preset, c.report)) << name(c.f) << "(" << c.x << ")";
      EXPECT_EQ(r, vorna::testing::correctly_rounded(c.f, c.x)) << name(c.f) << "(" << c.x << ")";
      if (c.report) EXPECT_EQ(std::fpclassify(r), FP_SUBNORMAL) << name(c.f) << "(" << c.x << ")";
    }
}

// Negative arguments are reflected onto positive ones: erf is odd, bit for
// bit in both kernels and the export, and erfc(-z), formed as 2 - erfc(z)
// or 1 + erf(z), is as accurate as the positive side's row allows: the
// absolute error of erfc(z) < 1 or erf(z) < 0.52 is at most that many of
// their ulps, which are no larger than those of the sum, plus the sum's
// own rounding.
TEST(Erf, NegativeArgumentsAreReflected) {
  const long double xs[] = {1e-12L, 0.3L, 0.5L, 0.75L, 1.5L,  2.0L,  2.5L,  3.3L,
                            4.5L,   5.0L, 5.7L, 6.5L,  27.0L, 30.0L, 200.0L};
  struct kernel {
    long double (*f)(long double, bool);
    const char *erf_rows, *erfc_rows;
    long double erfc_end;  // where the rows of the complement end
  } kernels[] = {{kernel53, "erf53", "erfc53", 28.0L}, {kernel64, "erf64", "erfc64", 110.0L}};
  for (const kernel& k : kernels) {
    for (long double x : xs) {
      EXPECT_TRUE(same_bits(k.f(-x, false), -k.f(x, false))) << k.erf_rows << " " << x;
      const long double r = k.f(-x, true);
      const double limit =
          x >= k.erfc_end ? 0.5
                          : ld_tolerance_for(x > 0.5L ? k.erfc_rows : k.erf_rows, x).limit() + 0.5;
      EXPECT_LE(vorna::testing::ulps_long(function::erfc, r, -x), limit)
          << k.erfc_rows << " at " << -x;
    }
  }
  for (long double x : xs) {
    const double d = static_cast<double>(x);
    EXPECT_TRUE(same_bits(vorna_erf(-d), -vorna_erf(d))) << d;
    EXPECT_THAT(vorna_erfc(-d), is_accurate(function::erfc, -d));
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

// The 64-bit kernel at its ends: zero, the product form, the limit 209/32
// from which erf is 1 (erf rounds to 1 from about 6.5265 on; at 6.5 it is
// still 0.71 ulp below), and the erfc limit 110, below which exp(-z^2)
// underflows long double from about 106.8 on without that leaking into
// errno.
TEST(Erf, SixtyFourBitKernelEnds) {
  struct Case {
    long double z;
    bool complement;
    long double expected;
  } exact[] = {
      {0.0L, false, 0.0L},       {-0.0L, false, 0.0L},
      {0.0L, true, 1.0L},        {6.53125L, false, 1.0L},
      {-6.53125L, false, -1.0L}, {-6.53125L, true, 2.0L},
      {kInfL, false, 1.0L},      {-kInfL, false, -1.0L},
      {110.0L, true, 0.0L},      {std::nextafter(110.0L, 0.0L), true, 0.0L},
      {1e4000L, true, 0.0L},     {kInfL, true, 0.0L},
      {-110.0L, true, 2.0L},     {-kInfL, true, 2.0L},
  };
  for (const Case& c : exact) {
    errno = 0;
    const long double r = kernel64(c.z, c.complement);
    EXPECT_TRUE(r == c.expected && !std::signbit(r) == !std::signbit(c.expected))
        << c.z << " " << c.complement << " -> " << r;
    EXPECT_EQ(errno, 0) << c.z;
  }
  // Just inside the limits the result is not exact, and it is accurate.
  const long double inside[] = {6.5L,   6.400000095367431640625L,    6.4L, 1e-12L,
                                1e-10L, std::nextafter(1e-10L, 0.0L)};
  for (long double z : inside) {
    errno = 0;
    const long double r = kernel64(z, false);
    EXPECT_LT(r, 1.0L) << z;
    EXPECT_LE(vorna::testing::ulps_long(function::erf, r, z), ld_tolerance_for("erf64", z).limit())
        << z;
    EXPECT_EQ(errno, 0) << z;
  }
  // Where erfc leaves the normal range of long double: subnormal, then
  // zero, reported by nothing inside the kernel.
  for (long double z : {106.0L, 106.6L, 106.75L, 106.9L, 109.0L}) {
    errno = 0;
    const long double r = kernel64(z, true);
    EXPECT_EQ(errno, 0) << z;
    EXPECT_LE(vorna::testing::ulps_long(function::erfc, r, z),
              ld_tolerance_for("erfc64", z).limit())
        << z;
  }
  // NaN: the kernel hands it back without a report.
  errno = 0;
  EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN(), false)));
  EXPECT_TRUE(std::isnan(kernel64(std::numeric_limits<long double>::quiet_NaN(), true)));
  EXPECT_EQ(errno, 0);
}

// The long double entry narrows the 64-bit kernel to long double, which
// finds nothing to report at the arguments used while the library loads,
// and keeps the kernel's accuracy.
TEST(Erf, LongDoubleEntry) {
  for (long double z : {static_cast<long double>(1e-12), 0.25L, 1.25L, 2.25L, 4.25L, 5.25L})
    for (int preset : errno_presets) {
      errno = preset;
      const long double r =
          vm::erf<long double, vm::promoted_call_policy>(z, vm::promoted_call_policy());
      EXPECT_EQ(errno, preset) << z;
      EXPECT_LE(vorna::testing::ulps_long(function::erf, r, z),
                ld_tolerance_for("erf64", z).limit())
          << z;
    }
}

}  // namespace
