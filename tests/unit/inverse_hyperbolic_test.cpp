// acosh, asinh, atanh: the long double kernels and the double exports against
// MPFR, the switches between their forms, the domain errors with their
// messages, the poles of atanh, infinities, subnormal arguments and the
// symmetry of the odd functions.
#include "vorna/math/policies/policy.hpp"

// A policy that records what the kernels report, so that the function name
// and the message of each report can be checked. The report overloads must
// be declared before the reporting layer is read.
namespace vorna {
namespace math {
namespace policies {
struct recorded_domain_error {
  using kind = detail::domain_error_kind;
};
struct recorded_overflow_error {
  using kind = detail::overflow_error_kind;
};
namespace detail {
template <class T>
T raise_domain_error(const char* function, const char* message, const T& val,
                     const recorded_domain_error&);
template <class T>
T raise_overflow_error(const char* function, const char* message, const recorded_overflow_error&);
}  // namespace detail
}  // namespace policies
}  // namespace math
}  // namespace vorna

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mpfr_reference.hpp"
#include "vorna/math/constants/constants.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/special_functions/sqrt1pm1.hpp"
#include "vorna/math/tools/precision.hpp"
#include "vorna/math_c99.h"

namespace {

struct report {
  std::string kind, function, message;
  int count = 0;
};
report last_report;

}  // namespace

namespace vorna {
namespace math {
namespace policies {
namespace detail {
template <class T>
T raise_domain_error(const char* function, const char* message, const T&,
                     const recorded_domain_error&) {
  last_report = {"domain", function, message, last_report.count + 1};
  return std::numeric_limits<T>::quiet_NaN();
}
template <class T>
T raise_overflow_error(const char* function, const char* message, const recorded_overflow_error&) {
  last_report = {"overflow", function, message, last_report.count + 1};
  return std::numeric_limits<T>::infinity();
}
}  // namespace detail
}  // namespace policies
}  // namespace math
}  // namespace vorna

namespace {

namespace vm = vorna::math;
using vorna::testing::function;
using vm::promoted_call_policy;
using ld = long double;

using recording_policy =
    vm::policies::policy<vm::policies::recorded_domain_error, vm::policies::recorded_overflow_error,
                         vm::policies::promote_float<false>, vm::policies::promote_double<false>>;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMaxDouble = std::numeric_limits<double>::max();
const double kMinNormal = std::numeric_limits<double>::min();
const double kTrueMin = std::numeric_limits<double>::denorm_min();
const ld kInfL = std::numeric_limits<ld>::infinity();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(ld a, ld b) { return std::memcmp(&a, &b, 10) == 0; }  // the 80 bits of the x87 format

ld acosh_kernel(ld x) { return vm::detail::acosh_imp(x, promoted_call_policy()); }
ld asinh_kernel(ld x) { return vm::detail::asinh_imp(x, promoted_call_policy()); }
ld atanh_kernel(ld x) { return vm::detail::atanh_imp(x, promoted_call_policy()); }

const ld root_eps = vm::tools::root_epsilon<ld>();
const ld forth_root_eps = vm::tools::forth_root_epsilon<ld>();
const ld inv_root_eps = 1 / vm::tools::root_epsilon<ld>();

// Magnitudes from 10^lo to 10^hi on a logarithmic scale.
std::vector<ld> log_spread(ld lo, ld hi, int n) {
  std::vector<ld> v;
  for (int i = 0; i <= n; ++i) v.push_back(std::pow(10.0L, lo + (hi - lo) * i / n));
  return v;
}

struct kernel_case {
  const char* name;
  function f;
  ld (*kernel)(ld);
  std::vector<ld> arguments;
};

std::vector<kernel_case> kernel_cases() {
  std::vector<kernel_case> cases;
  std::vector<ld> acosh_args, asinh_args, atanh_args;
  for (ld m : log_spread(-19, 4, 2000)) acosh_args.push_back(1 + m);
  for (ld m : log_spread(4, 4900, 600)) acosh_args.push_back(m);
  for (ld m : log_spread(-4900, 4900, 3000)) {
    asinh_args.push_back(m);
    asinh_args.push_back(-m);
  }
  for (ld m : log_spread(-12, 1, 1500)) {
    asinh_args.push_back(m);
    asinh_args.push_back(-m);
  }
  for (ld m : log_spread(-4900, -0.302, 2000)) {  // up to 0.4988
    atanh_args.push_back(m);
    atanh_args.push_back(-m);
  }
  for (ld m : log_spread(-18.5, -0.302, 1500)) {  // 1 - m, from 1 - 3e-19 down to 0.5012
    atanh_args.push_back(1 - m);
    atanh_args.push_back(m - 1);
  }
  cases.push_back({"acosh", function::acosh, acosh_kernel, acosh_args});
  cases.push_back({"asinh", function::asinh, asinh_kernel, asinh_args});
  cases.push_back({"atanh", function::atanh, atanh_kernel, atanh_args});
  return cases;
}

TEST(InverseHyperbolicKernel, AgainstMpfr) {
  // Every form of every kernel stays within a few long double ulps, and
  // nothing in the platform routines they call leaves errno set.
  for (const kernel_case& c : kernel_cases()) {
    double worst = 0;
    for (ld x : c.arguments) {
      errno = 0;
      const ld r = c.kernel(x);
      EXPECT_EQ(errno, 0) << c.name << " " << static_cast<double>(x);
      const double u = vorna::testing::ulps_long(c.f, r, x);
      EXPECT_LE(u, 4.0) << c.name << " " << static_cast<double>(x);
      if (u > worst) worst = u;
    }
    RecordProperty(std::string(c.name) + "_worst_ulps", std::to_string(worst));
  }
}

TEST(InverseHyperbolic, DoubleResultsAgainstMpfr) {
  // A long double result within 4 ulps, rounded once to double, is within
  // half an ulp plus 4 * 2^-11 of the exact value.
  struct Case {
    const char* name;
    function f;
    double (*exported)(double);
  } cases[] = {
      {"acosh", function::acosh, vorna_acosh},
      {"asinh", function::asinh, vorna_asinh},
      {"atanh", function::atanh, vorna_atanh},
  };
  const double bound = 0.5 + 4.0 / 2048;
  for (const Case& c : cases) {
    for (ld m : log_spread(-307, 308, 4000)) {
      double xs[3] = {static_cast<double>(m), -static_cast<double>(m), 1 + static_cast<double>(m)};
      if (c.f == function::atanh) {
        xs[0] = static_cast<double>(m / (1 + m));  // (0, 1)
        xs[1] = -xs[0];
        xs[2] = 1 - static_cast<double>(1 / (1 + m));
      }
      for (double x : xs) {
        if (c.f == function::acosh && x < 1) continue;
        if (std::fabs(x) < kMinNormal || (c.f == function::atanh && std::fabs(x) >= 1)) continue;
        errno = 0;
        const double r = c.exported(x);
        EXPECT_EQ(errno, 0) << c.name << " " << x;
        EXPECT_LE(vorna::testing::ulps(c.f, r, x), bound) << c.name << " " << x;
      }
    }
  }
}

// One switch between two forms of a kernel. `last_first` is the last
// argument that takes the first form; moving from there in `direction`
// leads into the second form. Arguments are sampled up to `span` away on
// either side.
struct switch_case {
  const char* name;
  ld (*kernel)(ld);
  ld last_first;
  int direction;
  ld span;
  ld (*first)(ld);
  ld (*second)(ld);
};

// The forms, written as the kernels document them, with the elementary
// routines the kernels call.
ld acosh_series(ld x) {
  const ld y = x - 1;
  return vm::routines::sqrt(y + y) * ((y / -12 + 1) + (y * (3 * y)) / 160);
}
ld acosh_near_one(ld x) {
  const ld y = x - 1;
  return vm::routines::log1p(y + vm::routines::sqrt(y * y + (y + y)));
}
ld acosh_log(ld x) { return vm::routines::log(vm::routines::sqrt(x * x - 1) + x); }
ld log_plus_ln2(ld x) { return vm::routines::log(x) + vm::constants::ln_two<ld>(); }
ld asinh_series(ld x) { return (x * (x * x)) / (-6) + x; }
ld asinh_near_zero(ld x) {
  return vm::routines::log1p(x + vm::sqrt1pm1(x * x, promoted_call_policy()));
}
ld asinh_log(ld x) { return vm::routines::log(vm::routines::sqrt(x * x + 1) + x); }
ld asinh_asymptotic(ld x) { return log_plus_ln2(x) + 1 / (x * (x * 4)); }
ld atanh_series(ld x) { return (x * (x * x)) / 3 + x; }
ld atanh_log1p(ld x) { return (vm::routines::log1p(x) - vm::routines::log1p(-x)) / 2; }
ld atanh_log(ld x) { return vm::routines::log((x + 1) / (1 - x)) / 2; }

ld up(ld x) { return std::nextafter(x, kInfL); }
ld down(ld x) { return std::nextafter(x, -kInfL); }

TEST(InverseHyperbolicKernel, FormsSwitchAtTheirThresholds) {
  // The last x with x - 1 below root_epsilon: x - 1 is a multiple of 2^-63.
  const ld acosh_series_end = 1 + (std::ceil(root_eps * 0x1p63L) - 1) * 0x1p-63L;
  const switch_case cases[] = {
      {"acosh: series to near-one form", acosh_kernel, acosh_series_end, 1, 1e-10L, acosh_series,
       acosh_near_one},
      {"acosh: near-one form to logarithm at 1.5", acosh_kernel, down(1.5L), 1, 1e-3L,
       acosh_near_one, acosh_log},
      {"acosh: logarithm to ln x + ln 2", acosh_kernel, inv_root_eps, 1, 1e3L, acosh_log,
       log_plus_ln2},
      {"asinh: series to near-zero form", asinh_kernel, down(forth_root_eps), 1, 1e-8L,
       asinh_series, asinh_near_zero},
      {"asinh: near-zero form to logarithm at 0.5", asinh_kernel, down(0.5L), 1, 1e-3L,
       asinh_near_zero, asinh_log},
      {"asinh: logarithm to asymptotic form", asinh_kernel, inv_root_eps, 1, 1e3L, asinh_log,
       asinh_asymptotic},
      {"atanh: series to log1p form", atanh_kernel, down(forth_root_eps), 1, 1e-8L, atanh_series,
       atanh_log1p},
      {"atanh: series to log1p form, negative", atanh_kernel, up(-forth_root_eps), -1, 1e-8L,
       atanh_series, atanh_log1p},
      {"atanh: log1p form to quotient at 0.5", atanh_kernel, down(0.5L), 1, 1e-3L, atanh_log1p,
       atanh_log},
      {"atanh: log1p form to quotient at -0.5", atanh_kernel, up(-0.5L), -1, 1e-3L, atanh_log1p,
       atanh_log},
  };
  // 256 arguments on each side: one ulp apart next to the switch, then
  // geometrically further out to the span. The two forms must disagree on
  // both sides somewhere, or the case could not see a misplaced switch.
  for (const switch_case& c : cases) {
    const ld first_second = std::nextafter(c.last_first, c.direction * kInfL);
    const ld ulp = std::fabs(first_second - c.last_first);
    int distinct_before = 0;
    int distinct_after = 0;
    for (int k = 0; k < 256; ++k) {
      const ld distance = k < 32 ? k * ulp : 32 * ulp * std::pow(c.span / (32 * ulp), (k - 32) / 223.0L);
      const ld before = c.last_first - c.direction * distance;
      const ld after = first_second + c.direction * distance;
      EXPECT_TRUE(same_bits(c.kernel(before), c.first(before)))
          << c.name << ", before: " << static_cast<double>(before);
      EXPECT_TRUE(same_bits(c.kernel(after), c.second(after)))
          << c.name << ", after: " << static_cast<double>(after);
      distinct_before += !same_bits(c.first(before), c.second(before));
      distinct_after += !same_bits(c.first(after), c.second(after));
    }
    EXPECT_GT(distinct_before, 0) << c.name;
    EXPECT_GT(distinct_after, 0) << c.name;
  }
}

TEST(InverseHyperbolic, DomainErrorsAndTheirMessages) {
  struct Case {
    const char* name;
    ld (*recorded)(ld);
    double (*exported)(double);
    double x;
    const char* message;
  } cases[] = {
      {"acosh", [](ld x) { return vm::detail::acosh_imp(x, recording_policy()); }, vorna_acosh,
       0.999, "acosh requires x >= 1, but got x = %1%."},
      {"acosh", [](ld x) { return vm::detail::acosh_imp(x, recording_policy()); }, vorna_acosh,
       1 - 0x1p-53, "acosh requires x >= 1, but got x = %1%."},
      {"acosh", [](ld x) { return vm::detail::acosh_imp(x, recording_policy()); }, vorna_acosh,
       -kInf, "acosh requires x >= 1, but got x = %1%."},
      {"acosh", [](ld x) { return vm::detail::acosh_imp(x, recording_policy()); }, vorna_acosh,
       kTrueMin, "acosh requires x >= 1, but got x = %1%."},
      {"acosh", [](ld x) { return vm::detail::acosh_imp(x, recording_policy()); }, vorna_acosh,
       kNan, "acosh requires x >= 1, but got x = %1%."},
      {"asinh", [](ld x) { return vm::detail::asinh_imp(x, recording_policy()); }, vorna_asinh,
       kNan, "asinh requires a finite argument, but got x = %1%."},
      {"asinh", [](ld x) { return vm::detail::asinh_imp(x, recording_policy()); }, vorna_asinh,
       -kNan, "asinh requires a finite argument, but got x = %1%."},
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh,
       -1.0000000000000002, "atanh requires x >= -1, but got x = %1%."},
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh,
       -kInf, "atanh requires x >= -1, but got x = %1%."},
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh,
       1.5, "atanh requires x <= 1, but got x = %1%."},
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh,
       kInf, "atanh requires x <= 1, but got x = %1%."},
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh,
       kNan, "atanh requires -1 <= x <= 1, but got x = %1%."},
  };
  for (const Case& c : cases) {
    const std::string function = std::string("vorna::math::") + c.name + "<%1%>(%1%)";
    last_report = {};
    EXPECT_TRUE(std::isnan(c.recorded(c.x))) << c.name << " " << c.x;
    EXPECT_EQ(last_report.count, 1) << c.name << " " << c.x;
    EXPECT_EQ(last_report.kind, "domain") << c.name << " " << c.x;
    EXPECT_EQ(last_report.function, function) << c.name << " " << c.x;
    EXPECT_EQ(last_report.message, c.message) << c.name << " " << c.x;
    errno = 0;
    EXPECT_TRUE(std::isnan(c.exported(c.x))) << c.name << " " << c.x;
    EXPECT_EQ(errno, EDOM) << c.name << " " << c.x;
  }
}

TEST(InverseHyperbolic, PolesOfAtanhAreOverflows) {
  // At ±1, and for long doubles closer to them than 2^-63, the kernel
  // reports an overflow (not a pole) and returns ±infinity; 2^-63 away it
  // is finite.
  struct Case {
    ld x;
    ld expected;  // 0: finite, checked against MPFR
  } cases[] = {
      {1.0L, kInfL},         {down(1.0L), kInfL},   {-1.0L, -kInfL}, {up(-1.0L), -kInfL},
      {1 - 0x1p-63L, 0},     {-1 + 0x1p-63L, 0},
  };
  for (const Case& c : cases) {
    last_report = {};
    const ld r = vm::detail::atanh_imp(c.x, recording_policy());
    if (c.expected != 0) {
      EXPECT_EQ(r, c.expected) << static_cast<double>(c.x);
      EXPECT_EQ(last_report.count, 1);
      EXPECT_EQ(last_report.kind, "overflow");
      EXPECT_EQ(last_report.function, "vorna::math::atanh<%1%>(%1%)");
      EXPECT_EQ(last_report.message, "Overflow Error");
    } else {
      EXPECT_EQ(last_report.count, 0);
      EXPECT_LE(vorna::testing::ulps_long(function::atanh, r, c.x), 4.0);
    }
  }
  // Through the export the narrowing reports the infinity a second time;
  // the doubles next to ±1 are finite and report nothing.
  struct Exported {
    double x;
    double expected;  // 0: finite
    int expected_errno;
  } exported[] = {
      {1.0, kInf, ERANGE}, {-1.0, -kInf, ERANGE}, {1 - 0x1p-53, 0, 0}, {-1 + 0x1p-53, 0, 0},
  };
  for (const Exported& c : exported) {
    errno = 0;
    const double r = vorna_atanh(c.x);
    EXPECT_EQ(errno, c.expected_errno) << c.x;
    if (c.expected != 0)
      EXPECT_EQ(r, c.expected) << c.x;
    else
      EXPECT_LE(vorna::testing::ulps(function::atanh, r, c.x), 0.5 + 4.0 / 2048) << c.x;
  }
}

TEST(InverseHyperbolic, InfinitiesAndTheEndsOfTheRange) {
  // Infinite results come back through the narrowing, which reports them;
  // the largest finite arguments take the logarithmic forms without
  // overflowing x^2 and report nothing.
  struct Case {
    double (*exported)(double);
    function f;
    double x;
    double expected;  // 0: finite, checked against MPFR
    int expected_errno;
  } cases[] = {
      {vorna_acosh, function::acosh, kInf, kInf, ERANGE},
      {vorna_asinh, function::asinh, kInf, kInf, ERANGE},
      {vorna_asinh, function::asinh, -kInf, -kInf, ERANGE},
      {vorna_acosh, function::acosh, kMaxDouble, 0, 0},
      {vorna_asinh, function::asinh, kMaxDouble, 0, 0},
      {vorna_asinh, function::asinh, -kMaxDouble, 0, 0},
      {vorna_acosh, function::acosh, 4e9, 0, 0},
      {vorna_acosh, function::acosh, 3e9, 0, 0},
  };
  for (const Case& c : cases) {
    errno = 0;
    const double r = c.exported(c.x);
    EXPECT_EQ(errno, c.expected_errno) << c.x;
    if (c.expected != 0)
      EXPECT_EQ(r, c.expected) << c.x;
    else
      EXPECT_LE(vorna::testing::ulps(c.f, r, c.x), 0.5 + 4.0 / 2048) << c.x;
  }
  // Inside the long double kernel, -infinity takes the road through the
  // long double asinh entry, whose narrowing already reports the infinity;
  // +infinity comes out of the logarithm unreported.
  errno = 0;
  EXPECT_EQ(asinh_kernel(kInfL), kInfL);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(asinh_kernel(-kInfL), -kInfL);
  EXPECT_EQ(errno, ERANGE);
}

TEST(InverseHyperbolic, AcoshAtOneAndJustAbove) {
  // acosh(1) = +0 from the series with y = 0; one ulp above 1 the series
  // gives sqrt(2^-51) to within the rounding.
  errno = 0;
  EXPECT_TRUE(same_bits(vorna_acosh(1.0), 0.0));
  const double next = 1 + 0x1p-52;
  EXPECT_LE(vorna::testing::ulps(function::acosh, vorna_acosh(next), next), 0.5 + 4.0 / 2048);
  EXPECT_EQ(errno, 0);
}

TEST(InverseHyperbolic, TinyArgumentsOfTheOddFunctions) {
  // asinh(x) = atanh(x) = x to every precision for tiny x; subnormal
  // arguments come back unchanged and are reported as denormal results by
  // the narrowing, and zeros keep their sign.
  struct Case {
    double x;
    int expected_errno;
  } cases[] = {
      {0.0, 0},          {-0.0, 0},           {kMinNormal, 0},          {-kMinNormal, 0},
      {1e-300, 0},       {kTrueMin, ERANGE},  {-kTrueMin, ERANGE},      {1e-310, ERANGE},
      {-1e-310, ERANGE}, {kMinNormal - kTrueMin, ERANGE}, {-(kMinNormal - kTrueMin), ERANGE},
  };
  for (double (*exported)(double) : {vorna_asinh, vorna_atanh}) {
    for (const Case& c : cases) {
      errno = 0;
      EXPECT_TRUE(same_bits(exported(c.x), c.x)) << c.x;
      EXPECT_EQ(errno, c.expected_errno) << c.x;
    }
  }
}

// f(-x) is -f(x) bit for bit and sets errno alike; a NaN result only
// needs a NaN on the other side.
void expect_odd(double (*f)(double), const std::vector<double>& xs) {
  for (double x : xs) {
    errno = 0;
    const double pos = f(x);
    const int pos_errno = errno;
    errno = 0;
    const double neg = f(-x);
    EXPECT_EQ(errno, pos_errno) << x;
    if (std::isnan(pos))
      EXPECT_TRUE(std::isnan(neg)) << x;
    else
      EXPECT_TRUE(same_bits(neg, -pos)) << x;
  }
}

TEST(InverseHyperbolic, OddSymmetry) {
  // asinh maps negative arguments onto positive ones, so asinh(-x) is
  // -asinh(x) exactly for every x. atanh is exactly odd where it takes the
  // series or the two logarithms (|x| < 0.5), and at its poles and domain
  // ends.
  std::vector<double> xs = {0.0,  kTrueMin, 1e-310, kMinNormal, 1e-5,       0.25, 0.5, 1.0,
                            3.0,  3e9,      4e9,    1e300,      kMaxDouble, kInf, kNan};
  for (ld m : log_spread(-307, 308, 1500)) xs.push_back(static_cast<double>(m));
  expect_odd(vorna_asinh, xs);
  for (ld m : log_spread(-4900, 4900, 2000)) {
    EXPECT_TRUE(same_bits(asinh_kernel(-m), -asinh_kernel(m))) << static_cast<double>(m);
  }
  std::vector<double> ts = {0.0, kTrueMin, 1e-310, 1e-5, 0.25, 0.49999999999999994,
                            1.0, 1.5,      kInf,   kNan};
  for (ld m : log_spread(-307, -0.302, 1000)) ts.push_back(static_cast<double>(m));
  expect_odd(vorna_atanh, ts);
}

}  // namespace
