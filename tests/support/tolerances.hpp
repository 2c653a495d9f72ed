// The declared accuracy of every transcendental export, by region, and of
// its kernels in long double.
//
// The exports' figures are the regions of the export catalogue
// (support/export_catalogue.hpp), which says how each was measured and why
// it is what it is: the region of an input is the first of its row that
// holds it, and the last region of a row covers the rest (NaN, inputs
// outside the domain).
#ifndef VORNA_TESTS_ACCURACY_TOLERANCES_HPP
#define VORNA_TESTS_ACCURACY_TOLERANCES_HPP

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "export_catalogue.hpp"
#include "mpfr_reference.hpp"

namespace vorna {
namespace testing {

// One region of an export and its declared accuracy: the result may be off
// by `ulps` ulps of the exact value plus `absolute` in value, in the region
// named by `method`, for the reason `why`.
using tolerance = catalogue::region;

// The ulp of a double's binade, 2^-1074 below the normal range.
inline double ulp_of(double v) {
  v = std::fabs(v);
  if (!(v >= 0x1p-1022) || std::isinf(v)) return 0x1p-1074;
  return std::ldexp(1.0, std::ilogb(v) - 52);
}

// The catalogue's row of f.
inline const catalogue::row& tolerance_row(function f) {
  static const auto rows = [] {
    constexpr std::size_t n = static_cast<std::size_t>(function::lgamma) + 1;
    std::array<const catalogue::row*, n> r{};
    for (std::size_t i = 0; i < n; ++i) r[i] = catalogue::find(name(static_cast<function>(i)));
    return r;
  }();
  const catalogue::row* r = rows.at(static_cast<std::size_t>(f));
  if (!r || r->regions.empty())
    throw std::logic_error(std::string("no tolerance declared for ") + name(f));
  return *r;
}

// The region for (x, y) with correctly rounded value cr: the regions are
// intervals of x, so y and cr do not choose.
inline const tolerance& tolerance_for(function f, double x, double, double) {
  return catalogue::region_for(tolerance_row(f), x);
}

// The largest figure declared for f anywhere, in ulps: what a check that
// does not know the region (an identity between two results, say) may
// allow for one result.
inline double largest_declared_ulps(function f) {
  double m = 0;
  for (const tolerance& t : tolerance_row(f).regions)
    if (t.ulps > m) m = t.ulps;
  return m;
}

// What every long double export promises, in long double ulps of the exact
// value: no more than glibc 2.36's long double function of the same name,
// whose largest error on the sample and the hard cases of docs/accuracy.md
// ("The long double exports") is the figure, rounded up at the second
// decimal. It is a contract, not a measurement of these kernels (theirs are
// lower): a check that takes it holds for any long double kernel that keeps
// the contract, so it stays true when a faster kernel changes the bits.
inline double long_double_contract_ulps(function f) {
  switch (f) {
    case function::acosh:
      return 2.70;
    case function::asinh:
      return 2.73;
    case function::atanh:
      return 2.74;
    case function::cbrt:
      return 0.82;
    case function::erf:
      return 0.94;
    case function::erfc:
      return 3.57;
    case function::expm1:
      return 2.43;
    case function::log1p:
      return 2.23;
    case function::hypot:
      return 0.78;
    case function::tgamma:
      return 5.97;
    case function::lgamma:
      return 5.66;
  }
  throw std::logic_error("no long double contract for this function");
}

// The kernels in long double, before the result is narrowed to double.
//
// A double result hides what happens below its last bit: a coefficient of a
// 64-bit fit off in its 17th digit, or two long double operations done in
// another order, moves the long double result by a few long double ulps and
// the double result almost never. Measured in ulps of the long double
// (2^-63 relative, 2^-16445 below 2^-16382), the same kernels show such a
// change. Each row declares, for a kernel on [lo, hi) (of |x| where
// `magnitude` is set: the odd kernels and the reflected ones), the largest
// error over the accuracy tests' fixed samples of that interval, plus 2%,
// and an absolute part where the result is a small difference of larger
// terms. The first row that holds the argument applies.
//
// Where a kernel calls an elementary routine (exp, log, log1p, pow, sin),
// its long double error depends on which routines it is built with: `ulps`
// holds with the library's own, `ulps_platform_routines`, where it is given,
// with the platform's (the build with VORNA_MATH_PLATFORM_ROUTINES), and each
// build is held to its own figure.
struct ld_tolerance {
  const char* kernel;
  const char* interval;
  long double lo, hi;
  bool magnitude;
  double ulps;
  double absolute;
  const char* why;
  double ulps_platform_routines = 0;  // 0: the same as with the own routines

  double limit() const {
#if defined(VORNA_MATH_PLATFORM_ROUTINES)
    if (ulps_platform_routines > 0) return ulps_platform_routines;
#endif
    return ulps;
  }
};

constexpr long double ld_root_eps = 0x1.6a09e667f3bcc909p-32L;        // 2^-31.5
constexpr long double ld_forth_root_eps = 0x1.306fe0a31b7152dep-16L;  // 2^-15.75

inline const ld_tolerance ld_tolerance_table[] = {
    // The 53-bit fits: their own error, about 2^-57, is 100 and more long
    // double ulps; the figure moves with any coefficient digit that reaches
    // that far.
    {"erf53", "z (1.125 + c)", 0x1p-80L, 1e-10L, true, 1.07, 0, "two products and a sum"},
    {"erf53", "z (Y + P/Q), [1e-10, 0.5)", 1e-10L, 0.5L, true, 265, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [0.5, 1.5)", 0.5L, 1.5L, true, 1050, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [1.5, 2.5)", 1.5L, 2.5L, true, 5.41, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [2.5, 4.5)", 2.5L, 4.5L, true, 0.695, 0, "the 53-bit fit"},
    {"erf53", "1 - erfc, [4.5, 5.8)", 4.5L, 5.8L, true, 0.51, 0, "the 53-bit fit"},
    {"erfc53", "1 - erf, [0, 0.5)", 0.0L, 0.5L, false, 157, 0, "the 53-bit fit"},
    {"erfc53", "[0.5, 1.5)", 0.5L, 1.5L, false, 2170, 0, "the 53-bit fit, direct exp(-z^2)"},
    {"erfc53", "[1.5, 2.5)", 1.5L, 2.5L, false, 139, 0, "the 53-bit fit, split exp(-z^2)"},
    {"erfc53", "[2.5, 4.5)", 2.5L, 4.5L, false, 528, 0, "the 53-bit fit, split exp(-z^2)"},
    {"erfc53", "[4.5, 28)", 4.5L, 28.0L, false, 963, 0, "the 53-bit fit in 1/z, split exp(-z^2)"},
    {"expm1_53", "x Y + x P/Q, |x| <= 0.5", -0.5L, 0x1.0000000000000002p-1L, false, 167, 0,
     "the 53-bit fit"},
    {"expm1_53", "exp(x) - 1, (0.5, 40]", 0.5L, 40.0L, false, 1.02, 0, "exp and one subtraction",
     1.97},
    // The 64-bit fits and the Lanczos sum: a few long double ulps.
    {"erf64", "(z + z/8) + z c", 0x1p-80L, 1e-10L, true, 0.565, 0, "an exact sum and a product"},
    {"erf64", "(z + z/8) + z W(z^2), [1e-10, 0.5)", 1e-10L, 0.5L, true, 0.724, 0,
     "the polynomial of degree 11"},
    {"erf64", "Taylor expansions, [0.5, 1.5)", 0.5L, 1.5L, true, 0.626, 0,
     "the expansions about the multiples of 1/32"},
    {"erf64", "1 - erfc, [1.5, 2.5)", 1.5L, 2.5L, true, 0.591, 0, "the 64-bit fit", 0.608},
    {"erf64", "1 - erfc, [2.5, 4.5)", 2.5L, 4.5L, true, 0.51, 0, "the 64-bit fit"},
    {"erf64", "1 - erfc, [4.5, 6.53125)", 4.5L, 6.53125L, true, 0.51, 0,
     "the 64-bit fit in 1/z, up to 209/32, from where erf rounds to 1"},
    {"expm1_64", "x Y + x P/Q, |x| <= 0.5", -0.5L, 0x1.0000000000000002p-1L, false, 1.98, 0,
     "the 64-bit fit"},
    {"asinh", "log1p(x + sqrt1pm1(x^2)), [2^-15.75, 0.5)", 0x1.3p-16L, 0.5L, true, 1.44, 0,
     "log1p and the 64-bit expm1 fit", 2.81},
    {"asinh", "log(x + sqrt(x^2 + 1)), [0.5, 100)", 0.5L, 100.0L, true, 3.26, 0, "log and sqrt",
     3.61},
    {"tgamma", "Lanczos, (0, 1)", 1e-9L, 1.0L, false, 13.1, 0, "the Lanczos sum, pow, exp"},
    {"tgamma", "Lanczos, [1, 20)", 1.0L, 20.0L, false, 18.6, 0, "the Lanczos sum, pow, exp"},
    {"tgamma", "Lanczos, split power, [20, 170)", 20.0L, 170.0L, false, 16.3, 0,
     "pow's error grows with z log z", 15.3},
    {"tgamma", "shift, (-20, 0)", -20.0L, 0.0L, false, 8.07, 0, "up to 20 divisions, then Lanczos"},
    {"tgamma", "reflection, (-170, -20]", -170.0L, -20.0L, false, 14.7, 0,
     "sinpx and the reflected Lanczos"},
    {"lgamma", "recurrence, (0, 1)", 1e-9L, 1.0L, false, 2.22, 0, "log and the [1, 2) fits", 2.81},
    {"lgamma", "(z-1)(z-2)(Y + R), [1, 1.5]", 1.0L, 1.5L, false, 2.29, 0, "the 64-bit fit"},
    {"lgamma", "(z-1)(z-2)(Y + R), (1.5, 2)", 1.5L, 2.0L, false, 2.3, 0, "the 64-bit fit"},
    {"lgamma", "(z-2)(z+1)(Y + R), [2, 3)", 2.0L, 3.0L, false, 1.88, 0, "the 64-bit fit"},
    {"lgamma", "recurrence, [3, 15)", 3.0L, 15.0L, false, 3.06, 0, "log sums and the [2, 3) fit",
     3.35},
    {"lgamma", "log(tgamma), [15, 100)", 15.0L, 100.0L, false, 0.803, 0, "log of the Lanczos gamma",
     1.04},
    {"lgamma", "Lanczos, log form, [100, 1e6]", 100.0L, 1e6L, false, 1.6, 0,
     "log of the scaled sum", 1.85},
    // Next to the zeros of lgamma the reflection's terms cancel: the same
    // absolute part as for the double results, which it is.
    {"lgamma", "reflection, (-1, 0)", -1.0L, -1e-9L, false, 2.44, 3.5e-18,
     "reflection: terms cancel next to the zeros", 2.87},
    {"lgamma", "reflection, (-20, -1)", -20.0L, -1.0L, false, 7.21, 3.5e-18,
     "reflection: terms cancel next to the zeros"},
    // The other kernels and intervals that the grids of
    // long_double_kernels_test.cpp reach: the same rule, their maxima over
    // the random sample and the grids, plus 2%.
    {"erfc64", "1 - erf, [0, 0.5)", 0.0L, 0.5L, false, 0.691, 0, "the polynomial of erf"},
    {"erfc64", "[0.5, 1.5)", 0.5L, 1.5L, false, 0.521, 0, "the Taylor expansions of erfc"},
    {"erfc64", "[1.5, 2.5)", 1.5L, 2.5L, false, 3.62, 0, "the 64-bit fit, split exp(-z^2)", 3.86},
    {"erfc64", "[2.5, 4.5)", 2.5L, 4.5L, false, 3.35, 0, "the 64-bit fit, split exp(-z^2)", 3.88},
    {"erfc64", "[4.5, 28)", 4.5L, 28.0L, false, 3.19, 0, "the 64-bit fit in 1/z, split exp(-z^2)",
     3.39},
    {"erfc64", "[28, 110), normal and subnormal long double results", 28.0L, 110.0L, false, 1.39, 0,
     "the asymptotic series in 1/z^2; exp(-z^2) split, its error growing with z^2 2^-64", 3.28},
    {"expm1_53", "exp(x) - 1, [40, 11356)", 40.0L, 11356.0L, false, 1.01, 0,
     "exp and one subtraction", 1.11},
    {"expm1_53", "exp(x) - 1, (-11356, -0.5)", -11356.0L, -0.5L, false, 1.02, 0,
     "exp and one subtraction", 1.74},
    {"expm1_64", "exp(x) - 1, (0.5, 11356)", 0.5L, 11356.0L, false, 1.02, 0,
     "exp and one subtraction", 1.97},
    {"expm1_64", "exp(x) - 1, (-11356, -0.5)", -11356.0L, -0.5L, false, 1.02, 0,
     "exp and one subtraction", 1.74},
    {"sqrt1pm1", "expm1(log1p(x)/2), |x| <= 0.75", -0.75L, 0x1.8000000000000002p-1L, false, 2.45, 0,
     "log1p, a halving and the 64-bit expm1 fit", 3.6},
    {"sqrt1pm1", "sqrt(1 + x) - 1, beyond", -1.0L, 4.0L, false, 3.47, 0,
     "sqrt, one sum and one subtraction"},
    {"acosh", "series, x - 1 < 2^-31.5", 1.0L, 1 + ld_root_eps, false, 1.44, 0,
     "the series' truncation is below 2^-64"},
    {"acosh", "log1p(y + sqrt(y^2 + 2y)), x < 1.5", 1 + ld_root_eps, 1.5L, false, 1.63, 0,
     "log1p and sqrt", 2.86},
    {"acosh", "log(x + sqrt(x^2 - 1)), [1.5, 2^31.5]", 1.5L, 0x1.6a09e667f3bcc90ap+31L, false, 1.8,
     0, "log and sqrt", 2.28},
    {"acosh", "log(x) + ln 2, x > 2^31.5", 0x1.6a09e667f3bcc90ap+31L, 0x1.fffffffffffffffep+16383L,
     false, 0.927, 0, "log and one sum", 1.21},
    {"asinh", "x - x^3/6, |x| < 2^-15.75", 0.0L, ld_forth_root_eps, true, 0.589, 0,
     "the series' truncation is below 2^-64"},
    {"asinh", "log(x + sqrt(x^2 + 1)), [100, 2^31.5]", 100.0L, 0x1.6a09e667f3bcc90ap+31L, true,
     0.552, 0, "log and sqrt", 0.855},
    {"asinh", "log(x) + ln 2 + 1/(4x^2), |x| > 2^31.5", 0x1.6a09e667f3bcc90ap+31L,
     0x1.fffffffffffffffep+16383L, true, 1.21, 0, "log and two sums"},
    {"atanh", "x + x^3/3, |x| < 2^-15.75", 0.0L, ld_forth_root_eps, true, 0.748, 0,
     "the series' truncation is below 2^-64"},
    {"atanh", "(log1p(x) - log1p(-x))/2, |x| < 0.5", ld_forth_root_eps, 0.5L, true, 1.25, 0,
     "two log1p of opposite sign", 2.85},
    {"atanh", "log((1 + x)/(1 - x))/2, |x| >= 0.5", 0.5L, 1.0L, true, 1.29, 0,
     "one quotient and log", 1.46},
    {"cbrt", "z from a double", 0.0L, 0x1p1024L, true, 2.87, 0, "two Halley steps in long double"},
    {"tgamma", "(0, 1e-9): 1/z - euler below 2^-31.5, Lanczos above", 0.0L, 1e-9L, false, 10.9, 0,
     "two long double operations"},
    {"tgamma", "Lanczos, split power, [170, 1755)", 170.0L, 1755.0L, false, 13.8, 0,
     "pow's error grows with z log z"},
    {"lgamma", "(0, 1e-9): -log|1/z - euler| below 2^-31.5, the recurrence above", 0.0L, 1e-9L,
     false, 1.02, 0, "log of a value far from 1", 1.25},
    {"lgamma", "Lanczos, log form, [1e6, 1e4001)", 1e6L, 1e4001L, false, 1.4, 0,
     "log of the scaled sum", 1.74},
};

// The rational fits of the error function on their own, against the
// function each approximates (erf(z)/z in t = z^2 for the first; erfc(z) z
// exp(z^2) in t = z - 0.5, z - 1.5, z - 3.5 and 1/z for the others), in
// long double ulps of that function. A minimax fit's error swings to the
// same height many times over its interval, so any coefficient moved in a
// digit that reaches below that height lifts one of the swings above it.
// Each figure is the largest error over the grid of the accuracy test
// plus 2%.
struct fit_tolerance {
  const char* kernel;  // erf53 or erf64
  int fit;             // 1 to 5, from the bottom interval up (erf64: 3 to 5)
  long double t_lo, t_hi;
  double ulps;
};

inline const fit_tolerance erf_fit_tolerance_table[] = {
    {"erf53", 1, 1e-20L, 0.25L, 147.5},       {"erf53", 2, 0.0L, 1.0L, 1394},
    {"erf53", 3, 0.0L, 1.0L, 147.6},          {"erf53", 4, -1.0L, 1.0L, 285.1},
    {"erf53", 5, 1 / 28.0L, 1 / 4.5L, 538.6}, {"erf64", 3, 0.0L, 1.0L, 0.653},
    {"erf64", 4, -1.0L, 1.0L, 0.855},         {"erf64", 5, 1 / 110.0L, 1 / 4.5L, 0.640},
};

// The row of a kernel for argument x.
inline const ld_tolerance& ld_tolerance_for(const std::string& kernel, long double x) {
  for (const ld_tolerance& t : ld_tolerance_table) {
    const long double key = t.magnitude && x < 0 ? -x : x;
    if (kernel == t.kernel && key >= t.lo && key < t.hi) return t;
  }
  throw std::logic_error("no long double tolerance for " + kernel + " at " +
                         std::to_string(static_cast<double>(x)));
}

}  // namespace testing
}  // namespace vorna

#endif
