// The gamma functions: the Lanczos sums against the formula they
// approximate, the factorial table, the reports and special values of the
// two exports and the kernels' reports that no double reaches. The exports
// and kernels are measured on every path in tests/accuracy.
//
// The kernels are instantiated here with their assertions live, so the two
// internal invariants (the factorial index and the sinpx argument) can be
// checked too.
#undef NDEBUG
#include <cassert>

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"
#include "grids.hpp"
#include "mpfr_number.hpp"
#include "same_bits.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/lanczos.hpp"
#include "vorna/math_c99.h"

namespace {

namespace vm = vorna::math;
namespace vt = vorna::testing;
using vm::promoted_call_policy;
using vm::lanczos::lanczos17m64;
using vt::errno_after;
using vt::errno_presets;
using vt::geometric;
using vt::is_accurate;
using vt::linear;
using vt::same_bits;
using big = vt::mpfr_number;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const long double root_eps = vm::tools::root_epsilon<long double>();

const long double g_exact = 12.2252227365970611572265625L;

// log of the exact Lanczos sum at z > 0, from the formula it approximates:
// L(z) = gamma(z) e^(z+g-1/2) / (z+g-1/2)^(z-1/2), times e^-g when scaled.
void exact_log_lanczos_sum(big& out, const big& z, bool scaled) {
  big zm(0.5L), zgh(g_exact - 0.5L), t;
  mpfr_sub(zm.v, z.v, zm.v, MPFR_RNDN);
  mpfr_add(zgh.v, zgh.v, z.v, MPFR_RNDN);
  mpfr_lngamma(out.v, z.v, MPFR_RNDN);
  mpfr_log(t.v, zgh.v, MPFR_RNDN);
  mpfr_mul(t.v, t.v, zm.v, MPFR_RNDN);
  mpfr_sub(out.v, out.v, t.v, MPFR_RNDN);
  mpfr_add(out.v, out.v, zgh.v, MPFR_RNDN);
  if (scaled) mpfr_sub_d(out.v, out.v, static_cast<double>(g_exact), MPFR_RNDN);
}

// L(z) (or L(z) e^-g), exactly.
void exact_lanczos_sum(big& out, long double z, bool scaled) {
  exact_log_lanczos_sum(out, big(z), scaled);
  mpfr_exp(out.v, out.v, MPFR_RNDN);
}

// L(at + dz) / L(at) - 1, exactly; at + dz is not rounded.
void exact_lanczos_ratio_m1(big& out, long double at, long double dz) {
  big z(at), base;
  mpfr_add(z.v, z.v, big(dz).v, MPFR_RNDN);
  exact_log_lanczos_sum(out, z, false);
  exact_log_lanczos_sum(base, big(at), false);
  mpfr_sub(out.v, out.v, base.v, MPFR_RNDN);
  mpfr_expm1(out.v, out.v, MPFR_RNDN);
}

long double kernel_tgamma(long double z) {
  return vm::detail::gamma_imp(z, promoted_call_policy(), lanczos17m64());
}

// ---------------------------------------------------------------------------
// Lanczos approximation

TEST(Lanczos, ShiftIsTheExactDouble) {
  static_assert(std::is_same<decltype(lanczos17m64::g()), double>::value, "g() is a double");
  EXPECT_EQ(lanczos17m64::g(), 410210405.0 / 33554432.0);
  EXPECT_EQ(static_cast<long double>(lanczos17m64::g()), g_exact);
}

// The largest error of the sums against their formula, in long double ulps:
// the roundings of the 17-term evaluation and nothing more.
constexpr double sum_limit_ulps = 16;

// Every numerator coefficient matters somewhere between root_epsilon and
// the far tail; the tolerance covers the roundings of the 17-term
// evaluation and nothing more, so a wrong digit among the first seventeen
// or so of any coefficient shows.
TEST(Lanczos, SumsMatchTheFormulaTheyApproximate) {
  double worst_sum = 0, worst_scaled = 0;
  for (long double z : geometric(root_eps, 1e12L, 3000)) {
    big exact;
    exact_lanczos_sum(exact, z, false);
    const double e1 = vt::long_double_ulps(lanczos17m64::lanczos_sum(z), exact);
    exact_lanczos_sum(exact, z, true);
    const double e2 = vt::long_double_ulps(lanczos17m64::lanczos_sum_expG_scaled(z), exact);
    EXPECT_LE(e1, sum_limit_ulps) << "lanczos_sum(" << static_cast<double>(z) << ")";
    EXPECT_LE(e2, sum_limit_ulps) << "lanczos_sum_expG_scaled(" << static_cast<double>(z) << ")";
    worst_sum = std::max(worst_sum, e1);
    worst_scaled = std::max(worst_scaled, e2);
  }
  RecordProperty("worst_sum_ulps", std::to_string(worst_sum));
  RecordProperty("worst_scaled_ulps", std::to_string(worst_scaled));
}

// As z grows, gamma(z) e^(z+g-1/2) / (z+g-1/2)^(z-1/2) tends to sqrt(2 pi)
// by Stirling's formula, so the sum at infinity is sqrt(2 pi) and the
// scaled one sqrt(2 pi) e^-g, as closely as the sums are good anywhere; at
// zero the constant term of the denominator vanishes.
TEST(Lanczos, SumsAtTheEndsOfTheirRange) {
  const long double linf = std::numeric_limits<long double>::infinity();
  big root_two_pi, scaled, g;
  mpfr_const_pi(root_two_pi.v, MPFR_RNDN);
  mpfr_mul_2si(root_two_pi.v, root_two_pi.v, 1, MPFR_RNDN);
  mpfr_sqrt(root_two_pi.v, root_two_pi.v, MPFR_RNDN);
  mpfr_set_ld(g.v, g_exact, MPFR_RNDN);
  mpfr_neg(g.v, g.v, MPFR_RNDN);
  mpfr_exp(scaled.v, g.v, MPFR_RNDN);
  mpfr_mul(scaled.v, scaled.v, root_two_pi.v, MPFR_RNDN);
  EXPECT_LE(vt::long_double_ulps(lanczos17m64::lanczos_sum(linf), root_two_pi), sum_limit_ulps);
  EXPECT_LE(vt::long_double_ulps(lanczos17m64::lanczos_sum_expG_scaled(linf), scaled),
            sum_limit_ulps);
  EXPECT_EQ(lanczos17m64::lanczos_sum(0.0L), linf);
  EXPECT_TRUE(std::isnan(lanczos17m64::lanczos_sum(std::numeric_limits<long double>::quiet_NaN())));
}

// The difference forms are built for small |dz|; on [-1/2, 1/2] the
// partial fractions cancel by a few bits at most.
TEST(Lanczos, DifferenceFormsMatchTheRatioOfSums) {
  std::vector<long double> dzs = {0x1p-40L, -0x1p-70L, 0x1p-64L, -1e-12L};
  for (long double dz = -0.5L; dz <= 0.5L; dz += 1.0L / 512)
    if (dz != 0) dzs.push_back(dz);
  for (long double at : {1.0L, 2.0L}) {
    double worst = 0;
    for (long double dz : dzs) {
      big exact;
      exact_lanczos_ratio_m1(exact, at, dz);
      const long double got =
          at == 1 ? lanczos17m64::lanczos_sum_near_1(dz) : lanczos17m64::lanczos_sum_near_2(dz);
      const double e = vt::long_double_ulps(got, exact);
      EXPECT_LE(e, 48) << "near " << static_cast<double>(at)
                       << ", dz = " << static_cast<double>(dz);
      worst = std::max(worst, e);
    }
    RecordProperty(at == 1 ? "worst_near_1_ulps" : "worst_near_2_ulps", std::to_string(worst));
  }
  for (long double zero : {0.0L, -0.0L}) {
    const long double n1 = lanczos17m64::lanczos_sum_near_1(zero);
    const long double n2 = lanczos17m64::lanczos_sum_near_2(zero);
    EXPECT_EQ(n1, 0);
    EXPECT_EQ(n2, 0);
    EXPECT_FALSE(std::signbit(n1));
    EXPECT_FALSE(std::signbit(n2));
  }
}

// ---------------------------------------------------------------------------
// Factorials, parity and sinpx

TEST(Factorials, EachEntryIsTheFactorialRoundedOnce) {
  mpfr_t f;
  mpfr_init2(f, 64);
  for (unsigned n = 0; n <= 170; ++n) {
    mpfr_fac_ui(f, n, MPFR_RNDN);
    EXPECT_EQ(vm::unchecked_factorial<long double>(n), mpfr_get_ld(f, MPFR_RNDN)) << n << "!";
  }
  mpfr_clear(f);
  EXPECT_EQ(vm::unchecked_factorial<long double>(20), 2432902008176640000.0L);
}

TEST(FactorialsDeathTest, IndexPastTheTableFailsTheAssertion) {
  EXPECT_DEATH(vm::unchecked_factorial<long double>(171), "out of range");
  EXPECT_DEATH(vm::unchecked_factorial<long double>(4000000000u), "out of range");
}

TEST(Parity, IntegralValuesOfAnyMagnitude) {
  struct row {
    long double v;
    bool odd;
  };
  const row rows[] = {
      {0, false},
      {-0.0L, false},
      {3, true},
      {4, false},
      {-3, true},
      {-4, false},
      {2147483647.0L, true},
      {2147483649.0L, true},
      {-2147483649.0L, true},
      {4294967297.0L, true},
      {0x1p63L + 1, true},
      {0x1p64L - 1, true},
      {-(0x1p64L - 1), true},
      {0x1p64L, false},
      {0x1p200L, false},
      {std::numeric_limits<long double>::infinity(), false},
      {std::numeric_limits<long double>::quiet_NaN(), false},
  };
  for (const row& r : rows) EXPECT_EQ(vm::detail::is_odd(r.v), r.odd) << static_cast<double>(r.v);
}

TEST(Sinpx, IsZSinPiZMeasuredFromTheNearestInteger) {
  // z sin(pi z), exactly, for a z that is a long double.
  auto exact = [](long double z) {
    big pz(z), r(z);
    mpfr_sinpi(pz.v, pz.v, MPFR_RNDN);
    mpfr_mul(r.v, r.v, pz.v, MPFR_RNDN);
    return mpfr_get_ld(r.v, MPFR_RNDN);
  };
  EXPECT_EQ(vm::detail::sinpx(-20.5L), 20.5L);
  for (long double z : {2.25L, 0.5L, 1.5L, -1.5L, 0.75L, 3.999L, 1e-12L, 7.0L + 0x1p-40L,
                        7.0L - 0x1p-40L, 170.5L, -170.75L, 12345678.25L, 0x1p62L + 0.5L}) {
    const long double s = vm::detail::sinpx(z);
    EXPECT_NEAR(static_cast<double>(s / exact(z)), 1.0, 1e-18) << static_cast<double>(z);
    EXPECT_EQ(s, vm::detail::sinpx(-z)) << "sinpx is even, z = " << static_cast<double>(z);
  }
}

TEST(SinpxDeathTest, NanArgumentFailsTheAssertion) {
  EXPECT_DEATH(vm::detail::sinpx(std::numeric_limits<long double>::quiet_NaN()), "fl >= 0");
}

// ---------------------------------------------------------------------------
// The two exports: shared checks

struct export_under_test {
  const char* name;
  double (*f)(double);
  vt::function reference;
};
const export_under_test tgamma_export{"tgamma", vorna_tgamma, vt::function::tgamma};
const export_under_test lgamma_export{"lgamma", vorna_lgamma, vt::function::lgamma};

// One argument with the errno the call must leave, and either the exact
// result (any NaN where a NaN is expected) or, for `reference` rows, a
// result within the declared accuracy of the exact value. Each runs from
// errno 0 and from a sentinel that a call without a report keeps.
struct special_case {
  double x;
  double expected;
  bool reference;
  int err;
};
constexpr bool by_mpfr = true;
constexpr bool exactly = false;

void check_special_cases(const export_under_test& fn, std::initializer_list<special_case> rows) {
  for (const special_case& r : rows)
    for (int preset : errno_presets) {
      errno = preset;
      const double got = fn.f(r.x);
      EXPECT_EQ(errno, errno_after(preset, r.err)) << fn.name << "(" << r.x << ")";
      if (r.reference)
        EXPECT_THAT(got, is_accurate(fn.reference, r.x)) << fn.name;
      else if (std::isnan(r.expected))
        EXPECT_TRUE(std::isnan(got)) << fn.name << "(" << r.x << ") = " << got;
      else
        EXPECT_TRUE(same_bits(got, r.expected)) << fn.name << "(" << r.x << ") = " << got;
    }
}

// errno is written only by reports: a call whose double result is a normal
// number (or an exact zero of log gamma, at 1 and 2) leaves it as it was,
// whatever the platform routines inside do on their own; and no call clears
// it.
int expected_errno(double x, double result) {
  if (std::isnan(result)) return std::isnan(x) ? 0 : EDOM;
  if (result == 0 && (x == 1 || x == 2)) return 0;
  if (std::isinf(result) || result == 0 || std::fpclassify(result) == FP_SUBNORMAL ||
      std::fabs(result) == DBL_MAX)
    return ERANGE;
  return 0;
}

void check_errno_only_from_reports(const export_under_test& fn,
                                   std::initializer_list<double> quiet_arguments) {
  std::vector<double> xs;
  for (long double x : geometric(1e-320L, 1e300L, 4000)) {
    xs.push_back(static_cast<double>(x));
    xs.push_back(-static_cast<double>(x));
  }
  for (double x : linear(-1800.25, 1800.25, 20000)) xs.push_back(x);
  for (double x : xs)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = fn.f(x);
      ASSERT_EQ(errno, errno_after(preset, expected_errno(x, r)))
          << fn.name << "(" << x << ") = " << r;
    }
  for (double x : quiet_arguments) {
    errno = EDOM;
    fn.f(x);
    EXPECT_EQ(errno, EDOM) << fn.name << "(" << x << ")";
  }
}

// ---------------------------------------------------------------------------
// tgamma

// Special arguments and every report, with the value and errno the export
// gives.
TEST(Tgamma, ReportsAndSpecialValues) {
  check_special_cases(tgamma_export,
                      {
                          // Poles: zero of either sign, negative integers, -infinity.
                          {0.0, nan, exactly, EDOM},
                          {-0.0, nan, exactly, EDOM},
                          {-1, nan, exactly, EDOM},
                          {-2, nan, exactly, EDOM},
                          {-171, nan, exactly, EDOM},
                          {-0x1p52, nan, exactly, EDOM},
                          {-1e300, nan, exactly, EDOM},
                          {-inf, nan, exactly, EDOM},
                          // NaN passes without a report.
                          {nan, nan, exactly, 0},
                          // +infinity: the kernel's overflow.
                          {inf, inf, exactly, ERANGE},
                          // 172: the long double result is finite, the narrowing overflows.
                          {172, inf, exactly, ERANGE},
                          {171.625, inf, exactly, ERANGE},
                          {171.62, 0, by_mpfr, 0},
                          // Overflow inside the kernel: the second check of the split power
                          // (1800), and the first (1e6, 1e300).
                          {1800, inf, exactly, ERANGE},
                          {1e6, inf, exactly, ERANGE},
                          {1e300, inf, exactly, ERANGE},
                          // Below root_epsilon: 1/x - euler, which overflows double for
                          // subnormal and near-subnormal x.
                          {1e-300, 0, by_mpfr, 0},
                          {1e-310, inf, exactly, ERANGE},
                          {4.9406564584124654e-324, inf, exactly, ERANGE},
                          {-1e-310, -inf, exactly, ERANGE},
                          {-4.9406564584124654e-324, -inf, exactly, ERANGE},
                          // The shift loop: z + 1 rounds to 1 and 0! finishes the product.
                          {-1e-30, 0, by_mpfr, 0},
                          {-0.5, 0, by_mpfr, 0},
                          {-1.5, 0, by_mpfr, 0},
                          {-19.5, 0, by_mpfr, 0},
                          {-19.999999999999996, 0, by_mpfr, 0},
                          // Reflection: normal in double down to about -171; then subnormal in
                          // double; then normal in long double but too small for double
                          // (narrowing underflow to +0).
                          {-20, nan, exactly, EDOM},  // the pole at the boundary
                          {-20.5, 0, by_mpfr, 0},
                          {-20.000000000000004, 0, by_mpfr, 0},
                          {-170.5, 0, by_mpfr, 0},
                          {-171.5, 0, by_mpfr, ERANGE},
                          {-175.5, 0, by_mpfr, ERANGE},
                          {-200.5, 0, exactly, ERANGE},
                          // A subnormal long double result: the kernel's denorm report, then the
                          // narrowing's underflow.
                          {-1754.53125, 0, exactly, ERANGE},
                          // Reflected product overflows, -pi / product is 0: underflow report.
                          {-1755.5, 0, exactly, ERANGE},
                          // gamma(2000.5) overflows inside the recursive call.
                          {-2000.5, 0, exactly, ERANGE},
                          {-1e15 - 0.5, 0, exactly, ERANGE},
                      });
}

// Integers below 170 give (n - 1)! rounded once to long double, then once
// to double; 170 and 171 take the Lanczos path, as accurate as it is
// anywhere.
TEST(Tgamma, IntegersAreFactorials) {
  big f(vt::precision{64});
  for (unsigned n = 1; n <= 169; ++n) {
    mpfr_fac_ui(f.v, n - 1, MPFR_RNDN);
    const long double exact = mpfr_get_ld(f.v, MPFR_RNDN);
    EXPECT_EQ(kernel_tgamma(n), exact) << "(" << n - 1 << ")!";
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_tgamma(n), static_cast<double>(exact))) << "tgamma(" << n << ")";
      EXPECT_EQ(errno, preset);
    }
  }
  for (double n : {170.0, 171.0}) {
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_THAT(vorna_tgamma(n), is_accurate(vt::function::tgamma, n));
      EXPECT_EQ(errno, preset);
    }
    EXPECT_LE(vt::ulps_long(vt::function::tgamma, kernel_tgamma(n), n),
              vt::ld_tolerance_for("tgamma", n).limit())
        << n;
  }
}

// A fixture that the real approximation cannot produce: a Lanczos sum so
// small that the reflected product gamma(-z) z sin(pi z) lies below
// pi / max_value. The overflow is reported with the sign of -1/product.
struct vanishing_lanczos {
  static double g() { return lanczos17m64::g(); }
  // The sum as the kernel takes it, in steps.
  template <class T>
  struct sum_steps {
    void take(int) {}
    T value() const { return 0x1p-16445L; }
  };
  template <class T>
  static sum_steps<T> lanczos_sum_in_steps(const T&) {
    return {};
  }
};

TEST(TgammaKernel, ReportsThatNoDoubleArgumentReaches) {
  struct row {
    long double z;
    long double expected;
  };
  const long double linf = std::numeric_limits<long double>::infinity();
  // sinpx(-20.5) > 0 and sinpx(-21.5) < 0.
  for (const row& r : {row{-20.5L, -linf}, row{-21.5L, linf}}) {
    errno = 0;
    EXPECT_EQ(vm::detail::gamma_imp(r.z, promoted_call_policy(), vanishing_lanczos()), r.expected);
    EXPECT_EQ(errno, ERANGE);
  }
  // 0 < z < 1 / max_value: 1/z itself overflows.
  errno = 0;
  EXPECT_EQ(kernel_tgamma(0x1p-16400L), linf);
  EXPECT_EQ(errno, ERANGE);
  // The denorm report hands back the subnormal long double itself.
  errno = 0;
  const long double d = kernel_tgamma(-1754.53125L);
  EXPECT_EQ(std::fpclassify(d), FP_SUBNORMAL);
  EXPECT_LT(d, 0);
  EXPECT_EQ(errno, ERANGE);
  // The long double kernel below the subnormal range: underflow to +0.
  errno = 0;
  const long double u = kernel_tgamma(-2000.5L);
  EXPECT_EQ(u, 0);
  EXPECT_FALSE(std::signbit(u));
  EXPECT_EQ(errno, ERANGE);
}

TEST(Tgamma, ErrnoOnlyFromReports) {
  check_errno_only_from_reports(tgamma_export, {0.5, 5.0, 170.5, -19.5, -30.5, 1e-12});
}

// ---------------------------------------------------------------------------
// lgamma

TEST(Lgamma, ReportsAndSpecialValues) {
  check_special_cases(lgamma_export,
                      {
                          {0.0, nan, exactly, EDOM},
                          {-0.0, nan, exactly, EDOM},
                          {-1, nan, exactly, EDOM},
                          {-2, nan, exactly, EDOM},
                          {-0x1p52, nan, exactly, EDOM},
                          {-1e300, nan, exactly, EDOM},
                          {-inf, nan, exactly, EDOM},
                          {nan, nan, exactly, 0},
                          // +infinity passes the kernel and overflows in the narrowing, as do
                          // the large arguments whose log-gamma exceeds the largest double.
                          {inf, inf, exactly, ERANGE},
                          {1e306, inf, exactly, ERANGE},
                          {DBL_MAX, inf, exactly, ERANGE},
                          {2.5e305, 0, by_mpfr, 0},
                          // The zeros of log gamma, exactly.
                          {1, 0, exactly, 0},
                          {2, 0, exactly, 0},
                          // Tiny arguments: log|1/x - euler|, and -log|x| below 1/max_value
                          // (unreachable for a double, whose 1/x is always finite here).
                          {1e-10, 0, by_mpfr, 0},
                          {-1e-10, 0, by_mpfr, 0},
                          {4.9406564584124654e-324, 0, by_mpfr, 0},
                          {-4.9406564584124654e-324, 0, by_mpfr, 0},
                          {1e-300, 0, by_mpfr, 0},
                      });
}

// The long double entry at +infinity: the kernel passes it on and the
// narrowing to long double reports the overflow.
TEST(LgammaKernel, LongDoubleEntryAtInfinity) {
  const long double linf = std::numeric_limits<long double>::infinity();
  for (int preset : errno_presets) {
    errno = preset;
    const long double r =
        vm::lgamma<long double, promoted_call_policy>(linf, promoted_call_policy());
    EXPECT_EQ(r, linf);
    EXPECT_EQ(errno, ERANGE);
  }
}

TEST(Lgamma, SignOfGammaThroughThePointer) {
  struct row {
    double x;
    int sign;  // 0: a pole, the sign is left as it was
  };
  const row rows[] = {
      {0.5, 1},     {3, 1},     {1e300, 1},        {1e-10, 1},
      {-1e-10, -1}, {-0.5, -1}, {-1.5, 1},         {-2.5, -1},
      {-20.5, -1},  {-21.5, 1}, {-1e10 - 0.5, -1}, {-4.9406564584124654e-324, -1},
      {inf, 1},     {0.0, 0},   {-0.0, 0},         {-3, 0},
      {-inf, 0},
  };
  for (const row& r : rows) {
    int sign = 7;
    const double v = vm::lgamma(r.x, &sign, vm::c_call_policy());
    EXPECT_EQ(sign, r.sign == 0 ? 7 : r.sign) << "lgamma(" << r.x << ")";
    if (r.sign != 0 && std::isfinite(v)) EXPECT_THAT(v, is_accurate(vt::function::lgamma, r.x));
  }
}

TEST(Lgamma, ErrnoOnlyFromReports) {
  check_errno_only_from_reports(lgamma_export,
                                {0.5, 2.5, 50.5, 1e200, -19.5, -3e6 - 0.5, 1e-12, -1e-300});
}

}  // namespace
