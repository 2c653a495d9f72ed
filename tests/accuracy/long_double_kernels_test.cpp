// The kernels in long double, before the result is narrowed to double.
//
// A double result hides what happens below its last bit: a coefficient of a
// 64-bit fit off in its 17th digit, or two long double operations done in
// another order, moves the long double result by a few long double ulps and
// the double result almost never. Measured in ulps of the long double
// (2^-63 relative), the same kernels show such a change; the table below
// declares, per kernel and interval, the largest error on a fixed sample of
// 20000 uniform arguments, plus 2%.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "support/accuracy_catalogue.hpp"
#include "support/mpfr_reference.hpp"
#include "sweep.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/gamma.hpp"

namespace {

using namespace vorna::testing;
namespace vm = vorna::math;

const vm::promoted_call_policy pol;

struct ld_interval {
  const char* name;
  long double lo, hi;
};

struct ld_kernel {
  const char* name;
  function f;
  long double (*kernel)(long double);
  std::vector<ld_interval> intervals;
};

// The declared error of a kernel on an interval, in ulps of the exact value
// in long double (2^-63 relative, 2^-16445 below 2^-16382), plus an
// absolute part where the result is a small difference of larger terms.
// Where the kernel calls an elementary routine its error depends on which
// routines it is built with: the first figure holds with the library's own,
// the second with the platform's.
struct ld_tolerance {
  const char* kernel;
  const char* interval;
  double ulps_own_routines;
  double ulps_platform_routines;
  double absolute;
  const char* why;
#if defined(VORNA_MATH_PLATFORM_ROUTINES)
  double ulps() const { return ulps_platform_routines; }
#else
  double ulps() const { return ulps_own_routines; }
#endif
};

const ld_tolerance ld_tolerances[] = {
    // The 53-bit fits: their own error, about 2^-57, is 100 and more long
    // double ulps; the figure moves with any coefficient digit that reaches
    // that far.
    {"erf53", "z (1.125 + c)", 1.07, 1.07, 0, "two products and a sum"},
    {"erf53", "z (Y + P/Q), [1e-10, 0.5)", 265, 265, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [0.5, 1.5)", 1050, 1050, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [1.5, 2.5)", 5.41, 5.41, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [2.5, 4.5)", 0.695, 0.695, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [4.5, 5.8)", 0.51, 0.51, 0, "the 53-bit fit"},
    {"erfc53", "1 - erf, [0, 0.5)", 157, 157, 0, "the 53-bit fit"},
    {"erfc53", "[0.5, 1.5)", 2170, 2170, 0, "the 53-bit fit, direct exp(-z^2)"},
    {"erfc53", "[1.5, 2.5)", 139, 139, 0, "the 53-bit fit, split exp(-z^2)"},
    {"erfc53", "[2.5, 4.5)", 528, 528, 0, "the 53-bit fit, split exp(-z^2)"},
    {"erfc53", "[4.5, 28)", 963, 963, 0, "the 53-bit fit in 1/z, split exp(-z^2)"},
    {"expm1_53", "x Y + x P/Q, |x| <= 0.5", 167, 167, 0, "the 53-bit fit"},
    {"expm1_53", "exp(x) - 1, (0.5, 40]", 1.02, 1.7, 0, "exp and one subtraction"},
    // The 64-bit fits and the Lanczos sum: a few long double ulps.
    {"erf64", "z (1.125 + c)", 1.07, 1.07, 0, "two products and a sum"},
    {"erf64", "z (Y + P/Q), [1e-10, 0.5)", 1.54, 1.54, 0, "the 64-bit fit"},
    {"erf64", "1 - erfc, [0.5, 1.5)", 2.03, 2.18, 0, "the 64-bit fit, split exp(-z^2)"},
    {"erf64", "1 - erfc, [1.5, 2.5)", 0.591, 0.608, 0, "the 64-bit fit"},
    {"erf64", "1 - erfc, [2.5, 4.5)", 0.51, 0.51, 0, "the 64-bit fit"},
    {"erf64", "1 - erfc, [4.5, 6.4)", 0.51, 0.51, 0, "the 64-bit fit in 1/z"},
    {"expm1_64", "x Y + x P/Q, |x| <= 0.5", 1.98, 1.98, 0, "the 64-bit fit"},
    {"asinh", "log1p(x + sqrt1pm1(x^2)), [2^-15.75, 0.5)", 1.44, 2.81, 0, "log1p and the 64-bit expm1 fit"},
    {"asinh", "log(x + sqrt(x^2 + 1)), [0.5, 100)", 2.6, 2.6, 0, "log and the square root"},
    {"tgamma", "Lanczos, (0, 1)", 13.1, 13.1, 0, "the Lanczos sum, pow, exp"},
    {"tgamma", "Lanczos, [1, 20)", 18.6, 18.6, 0, "the Lanczos sum, pow, exp"},
    {"tgamma", "Lanczos, split power, [20, 170)", 16.3, 15.3, 0, "pow's error grows with z log z"},
    {"tgamma", "shift, (-20, 0)", 8.07, 8.07, 0, "up to 20 divisions, then Lanczos"},
    {"tgamma", "reflection, (-170, -20]", 14.7, 14.7, 0, "sinpx and the reflected Lanczos"},
    {"lgamma", "recurrence, (0, 1)", 2.22, 2.81, 0, "log and the [1, 2) fits"},
    {"lgamma", "(z-1)(z-2)(Y + R), [1, 1.5]", 2.29, 2.29, 0, "the 64-bit fit"},
    {"lgamma", "(z-1)(z-2)(Y + R), (1.5, 2)", 2.3, 2.3, 0, "the 64-bit fit"},
    {"lgamma", "(z-2)(z+1)(Y + R), [2, 3)", 1.88, 1.88, 0, "the 64-bit fit"},
    {"lgamma", "recurrence, [3, 15)", 3.06, 3.35, 0, "log sums and the [2, 3) fit"},
    {"lgamma", "log(tgamma), [15, 100)", 0.803, 1.04, 0, "log of the Lanczos gamma"},
    {"lgamma", "Lanczos, log form, [100, 1e6]", 1.6, 1.85, 0, "log of the scaled sum"},
    // Next to the zeros of lgamma the reflection's terms cancel: the same
    // absolute part as for the double results (tolerances.hpp), which it is.
    {"lgamma", "reflection, (-1, 0)", 2.44, 2.87, 3.5e-18, "reflection: terms cancel next to the zeros"},
    {"lgamma", "reflection, (-20, -1)", 7.21, 7.21, 3.5e-18, "reflection: terms cancel next to the zeros"},
};

const ld_tolerance& ld_tolerance_for(const std::string& kernel, const std::string& interval) {
  for (const ld_tolerance& t : ld_tolerances)
    if (kernel == t.kernel && interval == t.interval) return t;
  throw std::logic_error("no long double tolerance for " + kernel + " on " + interval);
}

long double ulp_of_long(long double v) {
  v = std::fabs(v);
  if (!(v >= 0x1p-16382L) || std::isinf(v)) return 0x1p-16445L;
  return std::ldexp(1.0L, std::ilogb(v) - 63);
}

std::vector<ld_kernel> kernels() {
  std::vector<ld_kernel> k;
  k.push_back({"erf53",
               function::erf,
               [](long double z) { return vm::detail::erf_imp(z, false, pol, vm::precision_tag<53>()); },
               {{"z (1.125 + c)", 0x1p-80L, 1e-10L},
                {"z (Y + P/Q), [1e-10, 0.5)", 1e-10L, 0.5L},
                {"1 - erfc, [0.5, 1.5)", 0.5L, 1.5L},
                {"1 - erfc, [1.5, 2.5)", 1.5L, 2.5L},
                {"1 - erfc, [2.5, 4.5)", 2.5L, 4.5L},
                {"1 - erfc, [4.5, 5.8)", 4.5L, 5.8L}}});
  k.push_back({"erfc53",
               function::erfc,
               [](long double z) { return vm::detail::erf_imp(z, true, pol, vm::precision_tag<53>()); },
               {{"1 - erf, [0, 0.5)", 0.0L, 0.5L},
                {"[0.5, 1.5)", 0.5L, 1.5L},
                {"[1.5, 2.5)", 1.5L, 2.5L},
                {"[2.5, 4.5)", 2.5L, 4.5L},
                {"[4.5, 28)", 4.5L, 28.0L}}});
  k.push_back({"erf64",
               function::erf,
               [](long double z) { return vm::erf<long double, vm::promoted_call_policy>(z, pol); },
               {{"z (1.125 + c)", 0x1p-80L, 1e-10L},
                {"z (Y + P/Q), [1e-10, 0.5)", 1e-10L, 0.5L},
                {"1 - erfc, [0.5, 1.5)", 0.5L, 1.5L},
                {"1 - erfc, [1.5, 2.5)", 1.5L, 2.5L},
                {"1 - erfc, [2.5, 4.5)", 2.5L, 4.5L},
                {"1 - erfc, [4.5, 6.4)", 4.5L, 6.4L}}});
  k.push_back({"expm1_53",
               function::expm1,
               [](long double x) { return vm::detail::expm1_imp(x, vm::precision_tag<53>(), pol); },
               {{"x Y + x P/Q, |x| <= 0.5", -0.5L, 0.5L}, {"exp(x) - 1, (0.5, 40]", 0.5L, 40.0L}}});
  k.push_back({"expm1_64",
               function::expm1,
               [](long double x) { return vm::expm1<long double, vm::promoted_call_policy>(x, pol); },
               {{"x Y + x P/Q, |x| <= 0.5", -0.5L, 0.5L}}});
  k.push_back({"asinh",
               function::asinh,
               [](long double x) { return vm::asinh<long double, vm::promoted_call_policy>(x, pol); },
               {{"log1p(x + sqrt1pm1(x^2)), [2^-15.75, 0.5)", 0x1.3p-16L, 0.5L},
                {"log(x + sqrt(x^2 + 1)), [0.5, 100)", 0.5L, 100.0L}}});
  k.push_back({"tgamma",
               function::tgamma,
               [](long double z) { return vm::detail::gamma_imp(z, pol, vm::lanczos::lanczos17m64()); },
               {{"Lanczos, (0, 1)", 1e-9L, 1.0L},
                {"Lanczos, [1, 20)", 1.0L, 20.0L},
                {"Lanczos, split power, [20, 170)", 20.0L, 170.0L},
                {"shift, (-20, 0)", -20.0L, 0.0L},
                {"reflection, (-170, -20]", -170.0L, -20.0L}}});
  k.push_back({"lgamma",
               function::lgamma,
               [](long double z) { return vm::lgamma<long double, vm::promoted_call_policy>(z, pol); },
               {{"recurrence, (0, 1)", 1e-9L, 1.0L},
                {"(z-1)(z-2)(Y + R), [1, 1.5]", 1.0L, 1.5L},
                {"(z-1)(z-2)(Y + R), (1.5, 2)", 1.5L, 2.0L},
                {"(z-2)(z+1)(Y + R), [2, 3)", 2.0L, 3.0L},
                {"recurrence, [3, 15)", 3.0L, 15.0L},
                {"log(tgamma), [15, 100)", 15.0L, 100.0L},
                {"Lanczos, log form, [100, 1e6]", 100.0L, 1e6L},
                {"reflection, (-1, 0)", -1.0L, -1e-9L},
                {"reflection, (-20, -1)", -20.0L, -1.0L}}});
  return k;
}

void PrintTo(const ld_kernel& k, std::ostream* os) { *os << k.name; }

class LongDoubleKernel : public ::testing::TestWithParam<ld_kernel> {};

TEST_P(LongDoubleKernel, WithinItsDeclaredErrorOnEachInterval) {
  const ld_kernel& k = GetParam();
  std::seed_seq seq{static_cast<unsigned>(k.f) + 1u, 64u, static_cast<unsigned>(std::string(k.name).size())};
  std::mt19937_64 rng(seq);
  // A fixed sample: the limits are its own maxima, so that any change of a
  // result on it beyond 2% of its worst error is seen. Larger explorations
  // are vorna-accuracy's business.
  const std::size_t n = 20000;
  for (const ld_interval& iv : k.intervals) {
    const ld_tolerance& tol = ld_tolerance_for(k.name, iv.name);
    // Uniform long double arguments: a 64-bit fraction of the interval.
    std::vector<long double> xs(n);
    for (long double& x : xs) {
      const long double u = static_cast<long double>(rng() >> 1) * 0x1p-63L;
      x = iv.lo + (iv.hi - iv.lo) * u;
      if (k.f == function::tgamma || k.f == function::lgamma)
        if (x <= 0 && std::floor(x) == x) x = iv.lo + (iv.hi - iv.lo) * 0.5L;  // not a pole
    }
    std::vector<long double> results(n), rounded(n);
    std::vector<double> err(n);
    parallel_for(n, 0, [&](std::size_t i) {
      results[i] = k.kernel(xs[i]);
      err[i] = ulps_long(k.f, results[i], xs[i]);
      rounded[i] = correctly_rounded_long(k.f, xs[i]);
    });
    double worst = 0, worst_beyond = 0;
    std::size_t at = 0, failures = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const long double cr = rounded[i];
      // In long double: the ulp of a result far below the double range.
      const long double u = ulp_of_long(cr);
      const bool ok = err[i] <= tol.ulps() + (tol.absolute > 0 ? static_cast<double>(tol.absolute / u) : 0.0);
      const double beyond = err[i] > tol.ulps() ? static_cast<double>((err[i] - tol.ulps()) * u) : 0.0;
      // The ulps figure of a row with an absolute part is read where the
      // result is at least 1, far from any cancellation.
      if (tol.absolute == 0 || std::fabs(cr) >= 1) {
        if (err[i] > worst) worst = err[i], at = i;
      }
      worst_beyond = std::max(worst_beyond, beyond);
      if (!ok && ++failures <= 5) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s(%La = %.21Lg) = %La, correctly rounded %La: %.3f long double ulps", k.name,
                      xs[i], xs[i], results[i], cr, err[i]);
        ADD_FAILURE() << buf << " (limit " << tol.ulps() << (tol.absolute > 0 ? " plus " : "")
                      << (tol.absolute > 0 ? std::to_string(tol.absolute) + " in value" : std::string()) << ", "
                      << tol.why << ")";
      }
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s, %s: %zu inputs, max %.3f long double ulps (limit %g) at %La", k.name, iv.name,
                  n, worst, tol.ulps(), xs[at]);
    std::cout << line;
    if (tol.absolute > 0) std::cout << "; max " << worst_beyond << " in value beyond it (limit " << tol.absolute << ")";
    std::cout << "\n";
    EXPECT_EQ(failures, 0u) << k.name << " on " << iv.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, LongDoubleKernel, ::testing::ValuesIn(kernels()),
                         [](const ::testing::TestParamInfo<ld_kernel>& info) { return std::string(info.param.name); });

}  // namespace
