// acosh, asinh, atanh: the domain errors with their messages, the poles of
// atanh, infinities and the ends of the range, subnormal arguments and the
// symmetry of the odd functions. Their accuracy over the whole range and
// next to each switch between forms is measured in tests/accuracy.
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

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"
#include "grids.hpp"
#include "same_bits.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/atanh.hpp"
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
using vm::promoted_call_policy;
using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::function;
using vorna::testing::is_accurate;
using vorna::testing::log_spread;
using vorna::testing::same_bits;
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

ld asinh_kernel(ld x) { return vm::detail::asinh_imp(x, promoted_call_policy()); }

ld up(ld x) { return std::nextafter(x, kInfL); }
ld down(ld x) { return std::nextafter(x, -kInfL); }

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
      {"atanh", [](ld x) { return vm::detail::atanh_imp(x, recording_policy()); }, vorna_atanh, 1.5,
       "atanh requires x <= 1, but got x = %1%."},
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
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(std::isnan(c.exported(c.x))) << c.name << " " << c.x;
      EXPECT_EQ(errno, errno_after(preset, EDOM)) << c.name << " " << c.x;
    }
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
      {1.0L, kInfL},       {down(1.0L), kInfL}, {-1.0L, -kInfL},
      {up(-1.0L), -kInfL}, {1 - 0x1p-63L, 0},   {-1 + 0x1p-63L, 0},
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
      EXPECT_LE(vorna::testing::ulps_long(function::atanh, r, c.x),
                vorna::testing::ld_tolerance_for("atanh", c.x).limit());
    }
  }
  // Through the export the narrowing reports the infinity a second time;
  // the doubles next to ±1 are finite and report nothing.
  struct Exported {
    double x;
    double expected;  // 0: finite
    int expected_errno;
  } exported[] = {
      {1.0, kInf, ERANGE},
      {-1.0, -kInf, ERANGE},
      {1 - 0x1p-53, 0, 0},
      {-1 + 0x1p-53, 0, 0},
  };
  for (const Exported& c : exported)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_atanh(c.x);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
      if (c.expected != 0)
        EXPECT_EQ(r, c.expected) << c.x;
      else
        EXPECT_THAT(r, is_accurate(function::atanh, c.x));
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
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = c.exported(c.x);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
      if (c.expected != 0)
        EXPECT_EQ(r, c.expected) << c.x;
      else
        EXPECT_THAT(r, is_accurate(c.f, c.x));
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
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_TRUE(same_bits(vorna_acosh(1.0), 0.0));
    const double next = 1 + 0x1p-52;
    EXPECT_THAT(vorna_acosh(next), is_accurate(function::acosh, next));
    EXPECT_EQ(errno, preset);
  }
}

TEST(InverseHyperbolic, TinyArgumentsOfTheOddFunctions) {
  // asinh(x) = atanh(x) = x to every precision for tiny x; subnormal
  // arguments come back unchanged and are reported as denormal results by
  // the narrowing, and zeros keep their sign.
  struct Case {
    double x;
    int expected_errno;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {kMinNormal, 0},
      {-kMinNormal, 0},
      {1e-300, 0},
      {kTrueMin, ERANGE},
      {-kTrueMin, ERANGE},
      {1e-310, ERANGE},
      {-1e-310, ERANGE},
      {kMinNormal - kTrueMin, ERANGE},
      {-(kMinNormal - kTrueMin), ERANGE},
  };
  for (double (*exported)(double) : {vorna_asinh, vorna_atanh}) {
    for (const Case& c : cases)
      for (int preset : errno_presets) {
        errno = preset;
        EXPECT_TRUE(same_bits(exported(c.x), c.x)) << c.x;
        EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x;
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
  std::vector<double> xs = {0.0, kTrueMin, 1e-310, kMinNormal, 1e-5,       0.25, 0.5, 1.0,
                            3.0, 3e9,      4e9,    1e300,      kMaxDouble, kInf, kNan};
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

// atanhl's export takes its own arrangement of the long double kernel, with
// the narrowing's checks only where they can fire: it must give the bits
// and errno of the kernel narrowed with every check, on both sides of each
// of its switches (the float thresholds 2^-32 and 2^-16 before root_epsilon
// and forth_root_epsilon, 0.5, 1 - epsilon next to the poles, 2^-1000 and
// the smallest normal where the narrowing's check comes back) and at the
// special values.
TEST(InverseHyperbolic, AtanhlExportIsTheCheckedKernel) {
  const ld eps = std::numeric_limits<ld>::epsilon();
  const ld min_normal = std::numeric_limits<ld>::min();
  const ld switches[] = {0x1p-1000L, min_normal,
                         0x1p-32L,   vm::tools::root_epsilon<ld>(),
                         0x1p-16L,   vm::tools::forth_root_epsilon<ld>(),
                         0.5L,       1 - eps,
                         1};
  std::vector<ld> xs = {0,     std::numeric_limits<ld>::denorm_min(), min_normal / 2, 2,
                        kInfL, std::numeric_limits<ld>::quiet_NaN()};
  for (ld t : switches) {
    ld below = t, above = t;
    for (int k = 0; k < 3; ++k, below = down(below), above = up(above)) {
      xs.push_back(below);
      xs.push_back(above);
    }
  }
  const std::size_t n = xs.size();
  for (std::size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
  for (ld x : xs)
    for (int preset : errno_presets) {
      errno = preset;
      const ld expected = vm::policies::checked_narrowing_cast<ld, promoted_call_policy>(
          vm::detail::atanh_imp(x, promoted_call_policy()), "vorna::math::atanh<%1%>(%1%)");
      const int expected_errno = errno;
      errno = preset;
      const ld r = vorna_atanhl(x);
      EXPECT_TRUE(same_bits(r, expected)) << static_cast<double>(x);
      EXPECT_EQ(errno, expected_errno) << static_cast<double>(x);
    }
}
}  // namespace
