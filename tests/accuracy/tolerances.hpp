// The declared accuracy of every transcendental export, by region.
//
// Each figure is a measurement of this implementation, not a promise taken
// from elsewhere: the largest error seen over the accuracy sweeps, over runs
// of them with 10^6 and 2 x 10^6 random inputs per set and over
// vorna-accuracy's sample of 10^6 per function, plus 0.002 ulp, rounded up
// at the third decimal. So they are as tight as the
// kernels allow, and a coefficient
// that is off, a reordered sum or a changed threshold shows as an error
// above its region's figure. The first row of a function whose region holds
// the input applies; the last row of each function covers the rest.
//
// Errors are in ulps of the exact value (see mpfr_reference.hpp). Where the
// specified evaluation loses relative accuracy by its nature, because the
// result is the small difference of larger computed terms, the row adds an
// absolute part: the error allowed is `ulps` ulps plus `absolute` in value,
// so that the ulps figure stays tight where the result is large and the
// absolute one governs where it comes close to 0.
#ifndef VORNA_TESTS_ACCURACY_TOLERANCES_HPP
#define VORNA_TESTS_ACCURACY_TOLERANCES_HPP

#include <cmath>
#include <stdexcept>
#include <string>

#include "support/mpfr_reference.hpp"

namespace vorna {
namespace testing {

struct tolerance {
  function f;
  const char* region;
  // Whether the row applies to input (x, y) with correctly rounded value cr.
  bool (*applies)(double x, double y, double cr);
  // The result may be off by `ulps` ulps of the exact value plus `absolute`
  // in value (0 for most rows; an absolute part is declared where the
  // evaluation is the small difference of larger terms).
  double ulps;
  double absolute;
  // +-infinity accepted as well: results at the top of the range, where a
  // rounding inside the evaluation can carry the value past the largest
  // double.
  bool overflow_accepted;
  const char* why;
};

// The ulp of a double's binade, 2^-1074 below the normal range.
inline double ulp_of(double v) {
  v = std::fabs(v);
  if (!(v >= 0x1p-1022) || std::isinf(v)) return 0x1p-1074;
  return std::ldexp(1.0, std::ilogb(v) - 52);
}

#define VORNA_REGION(condition)               \
  [](double x, double y, double cr) -> bool { \
    (void)x, (void)y, (void)cr;               \
    return condition;                         \
  }

// The long double thresholds of the kernels, as doubles.
constexpr double root_eps = 3.2927225399135962e-10;        // 2^-31.5
constexpr double forth_root_eps = 1.8145860519450699e-05;  // 2^-15.75
constexpr double inv_root_eps = 3037000499.9760499;        // 2^31.5

// The rows, by the intervals of the kernels; each names the method used
// there and why its figure is what it is.
inline const tolerance tolerance_table[] = {
    // acosh, asinh, atanh: formulas evaluated in long double, whose few
    // long double roundings (2^-64 each) add to the one rounding to double.
    {function::acosh, "x - 1 < 2^-31.5: series", VORNA_REGION(x < 1 + root_eps), 0.503, 0, false,
     "sqrt(2y)(1 - y/12 + 3y^2/160) in long double: the truncated series is far below 2^-64"},
    {function::acosh, "x < 1.5: log1p(y + sqrt(y^2 + 2y))", VORNA_REGION(x < 1.5), 0.503, 0, false,
     "log1p and sqrt in long double"},
    {function::acosh, "x >= 1.5: log(x + sqrt(x^2 - 1)), log(x) + ln 2", VORNA_REGION(true), 0.503, 0, false,
     "logl of a sum without cancellation"},
    {function::asinh, "|x| < 2^-15.75: x - x^3/6", VORNA_REGION(std::fabs(x) < forth_root_eps), 0.503, 0, false,
     "the series' truncation is below 2^-64 relative"},
    {function::asinh, "|x| < 0.5: log1p(x + sqrt1pm1(x^2))", VORNA_REGION(std::fabs(x) < 0.5), 0.504, 0, false,
     "sqrt1pm1 through the 64-bit expm1 fit and log1pl: a few long double ulps"},
    {function::asinh, "|x| >= 0.5: log(x + sqrt(x^2 + 1)), log(x) + ln 2", VORNA_REGION(true), 0.503, 0, false,
     "logl of a sum without cancellation"},
    {function::atanh, "|x| < 2^-15.75: x + x^3/3", VORNA_REGION(std::fabs(x) < forth_root_eps), 0.503, 0, false,
     "the series' truncation is below 2^-64 relative"},
    {function::atanh, "|x| < 0.5: (log1p(x) - log1p(-x))/2", VORNA_REGION(std::fabs(x) < 0.5), 0.503, 0, false,
     "two log1pl of opposite sign: their difference does not cancel"},
    {function::atanh, "|x| >= 0.5: log((1 + x)/(1 - x))/2", VORNA_REGION(true), 0.503, 0, false,
     "1 - x is exact for doubles in [0.5, 1); one quotient and logl"},

    // cbrt: Halley's iteration in long double, stopped when the correction
    // is below 2^-23: the cubic convergence leaves about 2^-69 relative.
    {function::cbrt, "all x", VORNA_REGION(true), 0.503, 0, false,
     "Halley's iteration in long double ends far below 2^-64; then one rounding"},

    // erf: the 53-bit rational fits are good to about 2^-57 relative, and
    // the long double arithmetic adds its own few 2^-64.
    {function::erf, "|x| < 1e-10: z (1.125 + c)", VORNA_REGION(std::fabs(x) < 1e-10), 0.503, 0, false,
     "2/sqrt(pi) as 1.125 + c in long double"},
    {function::erf, "1e-10 <= |x| < 0.5: z (Y + P(z^2)/Q(z^2))", VORNA_REGION(std::fabs(x) < 0.5), 0.629, 0, false,
     "the 53-bit fit's own error, up to 0.13 ulp, adds to the rounding"},
    {function::erf, "0.5 <= |x| < 1.5: 1 - erfc", VORNA_REGION(std::fabs(x) < 1.5), 1.005, 0, false,
     "1 - erfc(z) at z = 0.5 is 0.52 from 1 - 0.48: the fit error of erfc counts twice relative to erf"},
    {function::erf, "1.5 <= |x| < 5.80000019: 1 - erfc", VORNA_REGION(std::fabs(x) < 5.80000019073486328125), 0.505, 0,
     false, "1 - erfc(z) with erfc < 0.034: the fit error is scaled down by erfc"},
    {function::erf, "5.80000019 <= |x| < 5.93: exactly 1", VORNA_REGION(std::fabs(x) < 5.93), 2.124, 0, false,
     "the kernel returns exactly 1 from its single-precision limit 5.80000019 on, where 1 - erf is "
     "still 2.35e-16, 2.12 ulps of 2^-53; from 5.93 on erf rounds to 1 anyway"},
    {function::erf, "|x| >= 5.93", VORNA_REGION(true), 0.5, 0, false, "exactly +-1, the correctly rounded value"},

    // erfc: exp(-z^2)/z times a 53-bit fit; 1 - erf below 0.5.
    {function::erfc, "x < -0.5: 2 - erfc(-z)", VORNA_REGION(x < -0.5), 0.756, 0, false,
     "2 - erfc(-z) with erfc(-z) < 0.48: the fit error shrinks in the sum"},
    {function::erfc, "-0.5 <= x < 0.5: 1 - erf, 1 + erf(-z)", VORNA_REGION(x < 0.5), 0.574, 0, false,
     "1 -+ erf(|z|) with erf(|z|) < 0.52: the erf fit's error, scaled"},
    {function::erfc, "0.5 <= x < 1.5: exp(-z^2)/z (Y + R(z - 0.5))", VORNA_REGION(x < 1.5), 1.539, 0, false,
     "the 53-bit fit of [0.5, 1.5) is good to about one ulp relative near 0.5; the direct exp(-z^2)"},
    {function::erfc, "1.5 <= x < 2.5: split exp(-z^2)", VORNA_REGION(x < 2.5), 0.567, 0, false,
     "the fit of [1.5, 2.5), with exp(-z^2) split to keep the error of z^2"},
    {function::erfc, "2.5 <= x < 4.5: split exp(-z^2)", VORNA_REGION(x < 4.5), 0.753, 0, false,
     "the fit of [2.5, 4.5), expanded about 3.5"},
    {function::erfc, "x >= 4.5: split exp(-z^2), R(1/z)", VORNA_REGION(true), 0.958, 0, false,
     "the fit in 1/z; exp(-s) exp(-d) carries a relative error that grows with z^2 2^-64"},

    // expm1: the 53-bit fit on |x| <= 0.5, exp(x) - 1 in long double beyond.
    {function::expm1, "|x| <= 0.5: x Y + x P(x)/Q(x)", VORNA_REGION(std::fabs(x) <= 0.5), 0.582, 0, false,
     "the 53-bit fit's own error, up to 0.08 ulp, adds to the rounding"},
    {function::expm1, "|x| > 0.5: exp(x) - 1", VORNA_REGION(true), 0.503, 0, false,
     "expl and one subtraction without cancellation (e^x - 1 >= 0.39 in size)"},

    // log1p: the platform's double log1p.
    {function::log1p, "all x > -1", VORNA_REGION(true), 0.859, 0, false,
     "the platform's double log1p, unchanged: its own error"},

    // hypot: computed in double, x sqrt(1 + (y/x)^2) rounds five times.
    {function::hypot, "results within 2 ulps of the largest double",
     VORNA_REGION(std::fabs(cr) >= 0x1.ffffffffffffdp+1023), 1.959, 0, true,
     "the final product x sqrt(1 + r^2) may round past the largest double: +infinity"},
    {function::hypot, "all (x, y)", VORNA_REGION(true), 1.959, 0, false,
     "quotient, square, sum, square root and product, each rounded to double"},

    // tgamma: Lanczos sum, powl and expl in long double. The relative error
    // of pow(zgh, z - 0.5) grows with z log z.
    {function::tgamma, "0 < x < 2^-31.5: 1/z - euler", VORNA_REGION(x > 0 && x < root_eps), 0.503, 0, false,
     "two long double operations"},
    {function::tgamma, "2^-31.5 <= x < 20: Lanczos", VORNA_REGION(x > 0 && x < 20), 0.506, 0, false,
     "the 17-term Lanczos sum, powl and expl in long double"},
    {function::tgamma, "x >= 20: Lanczos, split power", VORNA_REGION(x > 0), 0.504, 0, false,
     "powl's error grows with z log(z) 2^-64, still below 2^-55 at 171"},
    {function::tgamma, "-20 < x < 0: 1/(z(z+1)...) times Lanczos", VORNA_REGION(x > -20), 0.506, 0, false,
     "up to 20 long double divisions before the Lanczos path"},
    {function::tgamma, "x <= -20: reflection -pi/(tgamma(-z) z sin(pi z))", VORNA_REGION(true), 0.504, 0, false,
     "sinpx keeps the distance to the nearest integer exact"},

    // lgamma: relative accuracy everywhere on the positive axis (the fits
    // near 1 and 2 carry the factors (z-1)(z-2) that vanish there).
    {function::lgamma, "|x| < 2^-31.5: -log|1/z - euler|", VORNA_REGION(std::fabs(x) < root_eps), 0.503, 0, false,
     "logl of a value far from 1"},
    {function::lgamma, "2^-31.5 <= x < 1: -log(z) + [1, 2) fits", VORNA_REGION(x > 0 && x < 1), 0.504, 0, false,
     "the recurrence's logl and a fit, added without cancellation"},
    {function::lgamma, "1 <= x <= 1.5: (z-1)(z-2)(Y + R(z - 1))", VORNA_REGION(x > 0 && x <= 1.5), 0.503, 0, false,
     "the 64-bit fit times factors that vanish at 1 and 2: relative accuracy kept"},
    {function::lgamma, "1.5 < x < 2: (z-1)(z-2)(Y + R(2 - z))", VORNA_REGION(x > 0 && x < 2), 0.505, 0, false,
     "the same near 2"},
    {function::lgamma, "2 <= x < 3: (z-2)(z+1)(Y + R(z - 2))", VORNA_REGION(x > 0 && x < 3), 0.503, 0, false,
     "the 64-bit fit on [2, 3)"},
    {function::lgamma, "3 <= x < 15: recurrence into [2, 3)", VORNA_REGION(x > 0 && x < 15), 0.503, 0, false,
     "up to 12 logl added to the fit"},
    {function::lgamma, "15 <= x < 100: log(tgamma(z))", VORNA_REGION(x > 0 && x < 100), 0.503, 0, false,
     "logl of the long double gamma"},
    {function::lgamma, "x >= 100: Lanczos, log form", VORNA_REGION(x > 0), 0.503, 0, false,
     "(z - 0.5)(log(zgh) - 1) plus the log of the scaled sum"},
    // On the negative axis log(pi) - lgamma(-z) - log|z sin(pi z)| cancels
    // to the zeros of lgamma (two in each (-n-1, -n), n >= 2): the error is
    // that of the terms, a few 2^-64 times lgamma(-z), not of the small
    // result. Hence an absolute part.
    {function::lgamma, "x < 0: reflection", VORNA_REGION(true), 0.504, 3.7e-18, false,
     "near the zeros the absolute error of the long double terms, up to lgamma(18) = 30.7 in size, "
     "stays: about 68 x 2^-64"},
};

#undef VORNA_REGION

// The row for (x, y) with correctly rounded value cr.
inline const tolerance& tolerance_for(function f, double x, double y, double cr) {
  for (const tolerance& t : tolerance_table)
    if (t.f == f && t.applies(x, y, cr)) return t;
  throw std::logic_error(std::string("no tolerance declared for ") + name(f));
}

}  // namespace testing
}  // namespace vorna

#endif
