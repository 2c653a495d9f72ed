// High-precision reference values for the accuracy tests, computed with MPFR.
//
// Every function here is thread-safe: each call works on its own MPFR
// variables, and the exponent range it narrows to emulate IEEE subnormals is
// per thread (MPFR keeps it in thread-local storage) and restored on return.
#ifndef VORNA_TESTS_SUPPORT_MPFR_REFERENCE_HPP
#define VORNA_TESTS_SUPPORT_MPFR_REFERENCE_HPP

namespace vorna {
namespace testing {

enum class function { acosh, asinh, atanh, cbrt, erf, erfc, expm1, log1p, hypot, tgamma, lgamma };

// The library's own elementary routines, in long double. exp_of_sum is
// e^(x + y) with the sum taken exactly (the routine exp_extended);
// log_extended is ln x returned as an unevaluated sum hi + lo;
// log1p_of_double is ln(1 + x) for a double x, rounded to double.
enum class routine { exp, exp_of_sum, expm1, sin, log, log_extended, log1p, log1p_of_double, pow };

// The name of a function as the C library spells it ("acosh", ..., "lgamma"),
// in the header, so that code which only names functions (the fuzz target's
// tolerances) needs no MPFR.
inline const char* name(function f) {
  switch (f) {
    case function::acosh:
      return "acosh";
    case function::asinh:
      return "asinh";
    case function::atanh:
      return "atanh";
    case function::cbrt:
      return "cbrt";
    case function::erf:
      return "erf";
    case function::erfc:
      return "erfc";
    case function::expm1:
      return "expm1";
    case function::log1p:
      return "log1p";
    case function::hypot:
      return "hypot";
    case function::tgamma:
      return "tgamma";
    case function::lgamma:
      return "lgamma";
  }
  return "?";
}
// The name of a routine ("exp", "exp_extended", ..., "pow").
const char* name(routine f);

// The exact value of f(x) (f(x, y) for hypot; y is ignored otherwise),
// rounded once to the nearest double, ties to even, with gradual underflow
// and overflow to infinity as IEEE binary64 rounds. lgamma is log|Γ(x)|.
double correctly_rounded(function f, double x, double y = 0.0);

// The same, rounded once to the x87 80-bit format (64-bit significand,
// subnormals below 2^-16382). hypot is not offered here.
long double correctly_rounded_long(function f, long double x);

// The error of `result` as an approximation of f(x), in units in the last
// place of the exact value: |result - f(x)| / ulp, where ulp is 2^(e-52) for
// an exact value in the binade [2^e, 2^(e+1)) and 2^-1074 (the smallest
// subnormal) below the normal range. The exact value is carried with 256
// bits, so the figure itself is accurate to far better than 10^-60 relative.
// A finite result for a finite exact value is measured so, also where the
// exact value lies above the largest double and rounds down to it; where
// the correct rounding is infinite, a finite result is +infinity ulps away
// (the overflow, and its report, are wrong or missing), and so is an
// infinite result where it is finite. Otherwise: 0 when `result` is the
// correctly rounded value (an infinity for an overflow or a pole, NaN for
// NaN), +infinity when it is not.
double ulps(function f, double result, double x, double y = 0.0);

// The same for a long double result: ulp 2^(e-63), 2^-16445 below 2^-16382.
double ulps_long(function f, long double result, long double x);

// The long double forms of both with a second argument, as the double ones
// take it: f(x, y) for hypot, y ignored otherwise. The rounding and the
// error are those of the one-argument forms (the exact value carried with
// 256 bits; MPFR raises its working precision until the rounding to 64 bits
// is certain, so the hard cases are rounded correctly too).
long double correctly_rounded_long(function f, long double x, long double y);
double ulps_long(function f, long double result, long double x, long double y);

// The float forms: f(x) (f(x, y) for hypot) rounded once to IEEE binary32
// (24-bit significand, subnormals below 2^-126 down to 2^-149, overflow to
// infinity past the largest float), and the error of a float result in ulps
// of the exact value, 2^(e-23) in the binade [2^e, 2^(e+1)) and 2^-149 below
// the normal range, with the exact value carried with 128 bits (the figure
// exact to about 2^-100 ulp). The non-finite cases are judged as ulps()
// judges them.
float correctly_rounded_float(function f, float x, float y = 0.0f);
double ulps_float(function f, float result, float x, float y = 0.0f);

// For the routines: f(x) (e^(x + y) for exp_of_sum, x^y for pow) rounded
// once to the x87 80-bit format, and the error of a long double result in
// ulps as ulps_long above (the exact value carried with 128 bits here).
long double correctly_rounded_long(routine f, long double x, long double y = 0.0L);
double ulps_long(routine f, long double result, long double x, long double y = 0.0L);
// The error of the unevaluated sum hi + lo, taken exactly, in the same
// ulps (a routine returning ln x as hi + lo shows a small fraction of one).
double ulps_long_of_sum(routine f, long double hi, long double lo, long double x,
                        long double y = 0.0L);

}  // namespace testing
}  // namespace vorna

#endif
