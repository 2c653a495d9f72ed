// The gamma functions: the Lanczos sums, the long double kernels and the
// two exports, against MPFR and at every branch point of the kernels.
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

#include "mpfr_reference.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/lanczos.hpp"
#include "vorna/math_c99.h"

namespace {

namespace vm = vorna::math;
namespace vt = vorna::testing;
using vm::lanczos::lanczos17m64;
using vm::promoted_call_policy;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const long double root_eps = vm::tools::root_epsilon<long double>();

// One MPFR variable with enough bits to hold the exact values below far
// beyond long double precision.
struct big {
  mpfr_t v;
  big() { mpfr_init2(v, 320); }
  explicit big(long double x) : big() { mpfr_set_ld(v, x, MPFR_RNDN); }
  ~big() { mpfr_clear(v); }
  big(const big&) = delete;
  big& operator=(const big&) = delete;
};

// |result - exact| in units of 2^(e - 63) for exact in [2^e, 2^(e+1)): the
// long double ulp of the exact value.
double long_ulps(long double result, const big& exact) {
  big d(result);
  mpfr_sub(d.v, d.v, exact.v, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDN);
  if (mpfr_zero_p(d.v)) return 0;
  if (mpfr_zero_p(exact.v)) return inf;
  mpfr_mul_2si(d.v, d.v, 64 - mpfr_get_exp(exact.v), MPFR_RNDN);
  return mpfr_get_d(d.v, MPFR_RNDN);
}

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

// Arguments from lo to hi, evenly spaced in log scale.
std::vector<long double> geometric(long double lo, long double hi, int n) {
  std::vector<long double> v;
  const long double step = std::pow(hi / lo, 1.0L / (n - 1));
  long double z = lo;
  for (int i = 0; i < n; ++i, z *= step) v.push_back(z);
  return v;
}

// Arguments from lo to hi, evenly spaced, each rounded to a double.
std::vector<double> linear(double lo, double hi, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(lo + (hi - lo) * i / (n - 1));
  return v;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

long double kernel_tgamma(long double z) {
  return vm::detail::gamma_imp(z, promoted_call_policy(), lanczos17m64());
}

long double kernel_lgamma(long double z, int* sign = nullptr) {
  return vm::detail::lgamma_imp(z, promoted_call_policy(), lanczos17m64(), sign);
}

long double small_lgamma(long double z) {
  return vm::detail::lgamma_small_imp(z, static_cast<long double>(z + (-1)),
                                      static_cast<long double>(z + (-2)), vm::precision_tag<64>(),
                                      promoted_call_policy(), lanczos17m64());
}

// ---------------------------------------------------------------------------
// Lanczos approximation

TEST(Lanczos, ShiftIsTheExactDouble) {
  static_assert(std::is_same<decltype(lanczos17m64::g()), double>::value, "g() is a double");
  EXPECT_EQ(lanczos17m64::g(), 410210405.0 / 33554432.0);
  EXPECT_EQ(static_cast<long double>(lanczos17m64::g()), g_exact);
}

// Every numerator coefficient matters somewhere between root_epsilon and
// the far tail; the tolerance covers the roundings of the 17-term
// evaluation and nothing more, so a wrong digit among the first seventeen
// or so of any coefficient shows.
TEST(Lanczos, SumsMatchTheFormulaTheyApproximate) {
  double worst_sum = 0, worst_scaled = 0;
  for (long double z : geometric(root_eps, 1e12L, 3000)) {
    big exact;
    exact_lanczos_sum(exact, z, false);
    const double e1 = long_ulps(lanczos17m64::lanczos_sum(z), exact);
    exact_lanczos_sum(exact, z, true);
    const double e2 = long_ulps(lanczos17m64::lanczos_sum_expG_scaled(z), exact);
    EXPECT_LE(e1, 16) << "lanczos_sum(" << static_cast<double>(z) << ")";
    EXPECT_LE(e2, 16) << "lanczos_sum_expG_scaled(" << static_cast<double>(z) << ")";
    worst_sum = std::max(worst_sum, e1);
    worst_scaled = std::max(worst_scaled, e2);
  }
  RecordProperty("worst_sum_ulps", std::to_string(worst_sum));
  RecordProperty("worst_scaled_ulps", std::to_string(worst_scaled));
}

// In 1/z the evaluation leaves the leading coefficients over denom[16] = 1;
// at zero the constant term of the denominator vanishes.
TEST(Lanczos, SumsAtTheEndsOfTheirRange) {
  const long double linf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(lanczos17m64::lanczos_sum(linf), 2.50662827463100050241576877135758834683L);
  EXPECT_EQ(lanczos17m64::lanczos_sum_expG_scaled(linf),
            0.1229541408909435212800785616808830746135e-4L);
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
      const double e = long_ulps(got, exact);
      EXPECT_LE(e, 48) << "near " << static_cast<double>(at) << ", dz = " << static_cast<double>(dz);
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
      {0, false},           {-0.0L, false},          {3, true},
      {4, false},           {-3, true},              {-4, false},
      {2147483647.0L, true}, {2147483649.0L, true},  {-2147483649.0L, true},
      {4294967297.0L, true}, {0x1p63L + 1, true},     {0x1p64L - 1, true},
      {-(0x1p64L - 1), true}, {0x1p64L, false},       {0x1p200L, false},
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
// result within one ulp of the exact value.
struct special_case {
  double x;
  double expected;
  bool reference;
  int err;
};
constexpr bool by_mpfr = true;
constexpr bool exactly = false;

void check_special_cases(const export_under_test& fn, std::initializer_list<special_case> rows) {
  for (const special_case& r : rows) {
    errno = 0;
    const double got = fn.f(r.x);
    EXPECT_EQ(errno, r.err) << fn.name << "(" << r.x << ")";
    if (r.reference)
      EXPECT_LE(vt::ulps(fn.reference, got, r.x), 1.0) << fn.name << "(" << r.x << ") = " << got;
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
  for (double x : xs) {
    errno = 0;
    const double r = fn.f(x);
    ASSERT_EQ(errno, expected_errno(x, r)) << fn.name << "(" << x << ") = " << r;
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
  check_special_cases(tgamma_export, {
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

// Integers below 170 come from the table (one rounding to long double, one
// to double); 170 and 171 take the Lanczos path.
TEST(Tgamma, IntegersFromTheTableAndBeyond) {
  mpfr_t f;
  mpfr_init2(f, 64);
  for (unsigned n = 1; n <= 169; ++n) {
    mpfr_fac_ui(f, n - 1, MPFR_RNDN);
    const double table = static_cast<double>(mpfr_get_ld(f, MPFR_RNDN));
    errno = 0;
    EXPECT_TRUE(same_bits(vorna_tgamma(n), table)) << "tgamma(" << n << ")";
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(kernel_tgamma(n), vm::unchecked_factorial<long double>(n - 1)) << n;
  }
  mpfr_clear(f);
  for (double n : {170.0, 171.0}) {
    errno = 0;
    const double got = vorna_tgamma(n);
    EXPECT_EQ(errno, 0);
    EXPECT_LE(vt::ulps(vt::function::tgamma, got, n), 1.0) << "tgamma(" << n << ") = " << got;
    EXPECT_LE(vt::ulps_long(vt::function::tgamma, kernel_tgamma(n), n), 128.0) << n;
  }
}

// Every path of the kernel at a spread of arguments, including both sides
// of root_epsilon and of -20.
TEST(Tgamma, AgreesWithMpfrOnEveryPath) {
  struct region {
    const char* name;
    std::vector<double> xs;
  };
  std::vector<double> tiny, lanczos;
  for (long double x : geometric(1e-300L, 1e-9L, 300)) tiny.push_back(static_cast<double>(x));
  for (long double x : geometric(1e-9L, 171.5L, 1500)) lanczos.push_back(static_cast<double>(x));
  const double re = static_cast<double>(root_eps);
  const std::vector<double> threshold = {std::nextafter(re, 0.0), re, std::nextafter(re, 1.0),
                                         std::nextafter(std::nextafter(re, 1.0), 1.0)};
  const region regions[] = {
      {"below root_epsilon", tiny},
      {"around root_epsilon", threshold},
      {"lanczos", lanczos},
      {"shift", linear(-19.9990234375, -0.0009765625, 1200)},
      {"reflection", linear(-170.3, -20.2, 1200)},
  };
  for (const region& r : regions) {
    double worst = 0;
    for (double x : r.xs) {
      if (std::floor(x) == x) continue;
      const double e = vt::ulps(vt::function::tgamma, vorna_tgamma(x), x);
      EXPECT_LE(e, 1.0) << r.name << ": tgamma(" << x << ")";
      worst = std::max(worst, e);
    }
    RecordProperty(std::string("worst_ulps_") + r.name, std::to_string(worst));
  }
}

// A fixture that the real approximation cannot produce: a Lanczos sum so
// small that the reflected product gamma(-z) z sin(pi z) lies below
// pi / max_value. The overflow is reported with the sign of -1/product.
struct vanishing_lanczos {
  static double g() { return lanczos17m64::g(); }
  template <class T>
  static T lanczos_sum(const T&) {
    return 0x1p-16445L;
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
  check_special_cases(lgamma_export, {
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

// The region boundaries and the ends of the three small intervals, and a
// spread over each region. On the negative axis log|gamma| has zeros next to
// each small negative integer, where the reflection cancels; those few
// arguments are left out of the ulp comparison.
TEST(Lgamma, AgreesWithMpfrOnEveryPath) {
  const double re = static_cast<double>(root_eps);
  const std::vector<double> ends = {
      std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0), 1.5, std::nextafter(1.5, 2.0),
      std::nextafter(2.0, 0.0), std::nextafter(2.0, 3.0), 3, std::nextafter(3.0, 0.0),
      0.5, 0.75, 2.5, 1.25, 1.75, 14.5, std::nextafter(15.0, 0.0), 15, 99.99,
      std::nextafter(100.0, 0.0), 100, 1000, 1e4, 1e300,
      re, std::nextafter(re, 0.0), std::nextafter(re, 1.0),
      -re, std::nextafter(-re, 0.0), std::nextafter(-re, -1.0),
      -0.5, -1.5, -2.5, -20.5, -100.5, -1e10 - 0.5, -3e15 - 0.5,
  };
  std::vector<double> small, large, tiny;
  for (long double x : geometric(1e-9L, 15, 1500)) small.push_back(static_cast<double>(x));
  for (long double x : geometric(15, 1e306L, 1200)) large.push_back(static_cast<double>(x));
  for (long double x : geometric(1e-300L, 3e-10L, 200)) {
    tiny.push_back(static_cast<double>(x));
    tiny.push_back(-static_cast<double>(x));
  }
  struct region {
    const char* name;
    std::vector<double> xs;
  };
  const region regions[] = {
      {"ends", ends},
      {"tiny", tiny},
      {"small", small},
      {"large", large},
      {"negative", linear(-39.9990234375, -0.0009765625, 1500)},
      {"far negative", linear(-1e6 - 0.3, -40.3, 800)},
  };
  for (const region& r : regions) {
    double worst = 0;
    for (double x : r.xs) {
      if (x < 0 && std::floor(x) == x) continue;
      const double exact = vt::correctly_rounded(vt::function::lgamma, x);
      if (x < 0 && std::fabs(exact) < 1e-3 * (1 + std::fabs(std::log(-x)))) continue;
      const double e = vt::ulps(vt::function::lgamma, vorna_lgamma(x), x);
      EXPECT_LE(e, 1.0) << r.name << ": lgamma(" << x << ")";
      worst = std::max(worst, e);
    }
    RecordProperty(std::string("worst_ulps_") + r.name, std::to_string(worst));
  }
}

// The rational fits at long double precision, where their coefficients
// show: each interval, its ends, and the recurrence into it from (0, 1) and
// [3, 15).
TEST(LgammaKernel, SmallArgumentsAtLongDoublePrecision) {
  std::vector<long double> zs = geometric(root_eps, 15, 3000);
  for (long double z : {1.5L, 1.5L + 0x1p-63L, 2.0L - 0x1p-63L, 2.0L + 0x1p-62L, 3.0L - 0x1p-62L,
                        1.0L + 0x1p-63L, 1.0L - 0x1p-64L, 1.0L + 0x1p-20L, 2.0L - 0x1p-20L})
    zs.push_back(z);
  double worst[4] = {0, 0, 0, 0};
  for (long double z : zs) {
    long double reduced = z;
    while (reduced >= 3) reduced -= 1;
    if (reduced < 1) reduced += 1;
    const int interval = reduced >= 2 ? 1 : (reduced <= 1.5L ? 2 : 3);
    const double e = vt::ulps_long(vt::function::lgamma, small_lgamma(z), z);
    EXPECT_LE(e, 6.0) << "interval " << interval << ", z = " << static_cast<double>(z);
    worst[interval] = std::max(worst[interval], e);
  }
  for (int i = 1; i <= 3; ++i)
    RecordProperty("worst_ulps_interval_" + std::to_string(i), std::to_string(worst[i]));
  EXPECT_EQ(small_lgamma(1), 0);
  EXPECT_EQ(small_lgamma(2), 0);
  // Below epsilon the small kernel is -log z.
  EXPECT_EQ(small_lgamma(0x1p-70L), -vorna::math::routines::log(0x1p-70L));
}

// log(gamma) from 15 to 100 and the Lanczos form beyond, in long double;
// the long double entry narrows without a report.
TEST(LgammaKernel, LargeArgumentsAtLongDoublePrecision) {
  for (long double z : geometric(15, 1e4000L, 2000)) {
    const double e = vt::ulps_long(vt::function::lgamma, kernel_lgamma(z), z);
    EXPECT_LE(e, 8.0) << "z = " << static_cast<double>(z) << " (" << std::log10(z) << " decades)";
  }
  for (long double z : {2.5L, 1.25L, 1.75L, 150.25L}) {
    errno = 0;
    const long double r = vm::lgamma<long double, promoted_call_policy>(z, promoted_call_policy());
    EXPECT_EQ(errno, 0);
    EXPECT_LE(vt::ulps_long(vt::function::lgamma, r, z), 6.0) << static_cast<double>(z);
  }
  const long double linf = std::numeric_limits<long double>::infinity();
  errno = 0;
  const long double at_inf = vm::lgamma<long double, promoted_call_policy>(linf, promoted_call_policy());
  EXPECT_EQ(at_inf, linf);
  EXPECT_EQ(errno, ERANGE);
}

TEST(Lgamma, SignOfGammaThroughThePointer) {
  struct row {
    double x;
    int sign;  // 0: a pole, the sign is left as it was
  };
  const row rows[] = {
      {0.5, 1},    {3, 1},     {1e300, 1},   {1e-10, 1},     {-1e-10, -1},
      {-0.5, -1},  {-1.5, 1},  {-2.5, -1},   {-20.5, -1},    {-21.5, 1},
      {-1e10 - 0.5, -1},        {-4.9406564584124654e-324, -1}, {inf, 1},
      {0.0, 0},    {-0.0, 0},  {-3, 0},      {-inf, 0},
  };
  for (const row& r : rows) {
    int sign = 7;
    const double v = vm::lgamma(r.x, &sign, vm::c_call_policy());
    EXPECT_EQ(sign, r.sign == 0 ? 7 : r.sign) << "lgamma(" << r.x << ")";
    if (r.sign != 0) EXPECT_TRUE(same_bits(v, vorna_lgamma(r.x))) << r.x;
  }
}

TEST(Lgamma, ErrnoOnlyFromReports) {
  check_errno_only_from_reports(lgamma_export,
                                {0.5, 2.5, 50.5, 1e200, -19.5, -3e6 - 0.5, 1e-12, -1e-300});
}

}  // namespace
