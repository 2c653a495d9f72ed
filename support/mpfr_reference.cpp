#include "mpfr_reference.hpp"

#include "mpfr_number.hpp"

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace vorna {
namespace testing {
namespace {

// Precision of the "exact" value behind ulps(). MPFR rounds every function
// correctly at the precision it is asked for, however much cancellation the
// evaluation meets inside (lgamma next to its zeros on the negative axis,
// erfc deep in its tail, expm1 and log1p next to 0): it raises its working
// precision until the rounding is certain. So 256 bits here are 256 correct
// bits relative to the value itself, wherever the value is.
constexpr mpfr_prec_t exact_bits = 256;
// The routines' tests judge tens of millions of long double results: 128
// correct bits make each error figure exact to about 2^-60 ulp, and halve
// MPFR's time against 256.
constexpr mpfr_prec_t routine_exact_bits = 128;
// A float result needs far less: 128 bits make each figure exact to about
// 2^-100 ulp, and keep a sweep over millions of floats affordable.
constexpr mpfr_prec_t float_exact_bits = 128;

struct number : mpfr_number {
  explicit number(mpfr_prec_t bits) : mpfr_number(precision{bits}) {}
};

// Narrows this thread's exponent range to the one of an IEEE format, so that
// MPFR's overflow and underflow happen where the format's do, and puts the
// previous range back on exit.
class exponent_range {
 public:
  exponent_range(mpfr_exp_t emin, mpfr_exp_t emax)
      : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  ~exponent_range() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  exponent_range(const exponent_range&) = delete;
  exponent_range& operator=(const exponent_range&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// f(x) (or f(x, y)) rounded in direction rnd to the precision of r; the
// ternary value as MPFR returns it.
int evaluate(function f, mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd) {
  switch (f) {
    case function::acosh:
      return mpfr_acosh(r, x, rnd);
    case function::asinh:
      return mpfr_asinh(r, x, rnd);
    case function::atanh:
      return mpfr_atanh(r, x, rnd);
    case function::cbrt:
      return mpfr_cbrt(r, x, rnd);
    case function::erf:
      return mpfr_erf(r, x, rnd);
    case function::erfc:
      return mpfr_erfc(r, x, rnd);
    case function::expm1:
      return mpfr_expm1(r, x, rnd);
    case function::log1p:
      return mpfr_log1p(r, x, rnd);
    case function::hypot:
      return mpfr_hypot(r, x, y, rnd);
    case function::tgamma:
      return mpfr_gamma(r, x, rnd);
    case function::lgamma: {
      int sign = 0;
      return mpfr_lgamma(r, &sign, x, rnd);
    }
  }
  throw std::invalid_argument("vorna::testing: unknown function");
}

// The same for the library's own elementary routines; y is the second
// argument of exp_of_sum (e^(x + y), the sum formed exactly) and of pow.
int evaluate(routine f, mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd) {
  switch (f) {
    case routine::exp:
      return mpfr_exp(r, x, rnd);
    case routine::exp_of_sum: {
      // The sum rounded to 256 bits: for |x + y| below 2^14 (beyond,
      // e^(x + y) overflows or underflows anyway) that moves e^(x + y) by
      // less than 2^-240 relative.
      number sum(256);
      mpfr_add(sum, x, y, MPFR_RNDN);
      return mpfr_exp(r, sum, rnd);
    }
    case routine::expm1:
      return mpfr_expm1(r, x, rnd);
    case routine::sin:
      return mpfr_sin(r, x, rnd);
    case routine::log:
    case routine::log_extended:
      return mpfr_log(r, x, rnd);
    case routine::log1p:
    case routine::log1p_of_double:
      return mpfr_log1p(r, x, rnd);
    case routine::pow:
      return mpfr_pow(r, x, y, rnd);
  }
  throw std::invalid_argument("vorna::testing: unknown routine");
}

// The parameters of one IEEE binary format as MPFR describes it: a value is
// m * 2^e with 1/2 <= m < 1, so the largest finite value has e = emax and the
// smallest subnormal 2^(emin-1).
struct format {
  mpfr_prec_t bits;
  mpfr_exp_t emin;
  mpfr_exp_t emax;
};
constexpr format binary32{24, -148, 128};
constexpr format binary64{53, -1073, 1024};
constexpr format x87_extended{64, -16444, 16384};

// f at the inputs (already exact in x and y), rounded once to nearest in the
// given format, subnormals included. Asking MPFR for the target precision
// directly (rather than rounding a wider value a second time) is what makes
// the rounding single and correct; mpfr_subnormalize then shortens results
// in the subnormal range using the ternary value of the first rounding, so
// that again only one rounding takes place.
template <class F>
void round_to_format(F f, mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, const format& fmt) {
  exponent_range range(fmt.emin, fmt.emax);
  int t = evaluate(f, r, x, y, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
}

// |result - exact| in units of 2^(e - bits + 1) for an exact value in
// [2^e, 2^(e+1)), the unit never smaller than 2^min_ulp_exp. exact is finite.
double error_in_ulps(mpfr_srcptr exact, mpfr_srcptr result, int bits, long min_ulp_exp) {
  number d(exact_bits + 64);
  mpfr_sub(d, result, exact, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  if (mpfr_zero_p(d)) return 0.0;
  long ulp_exp = min_ulp_exp;
  if (!mpfr_zero_p(exact)) {
    // mpfr_get_exp gives e + 1 for a value in [2^e, 2^(e+1)).
    const long e = static_cast<long>(mpfr_get_exp(exact)) - 1;
    if (e - bits + 1 > ulp_exp) ulp_exp = e - bits + 1;
  }
  mpfr_mul_2si(d, d, -ulp_exp, MPFR_RNDN);
  return mpfr_get_d(d, MPFR_RNDN);
}

// The format of a C++ floating type.
template <class T>
constexpr const format& format_of() {
  if constexpr (std::is_same<T, float>::value)
    return binary32;
  else if constexpr (std::is_same<T, double>::value)
    return binary64;
  else
    return x87_extended;
}

void set_exactly(mpfr_ptr n, float v) { mpfr_set_flt(n, v, MPFR_RNDN); }
void set_exactly(mpfr_ptr n, double v) { mpfr_set_d(n, v, MPFR_RNDN); }
void set_exactly(mpfr_ptr n, long double v) { mpfr_set_ld(n, v, MPFR_RNDN); }

// The value of n, which the rounding to T's format has made exact in T.
template <class T>
T value_of(mpfr_srcptr n) {
  if constexpr (std::is_same<T, float>::value)
    return mpfr_get_flt(n, MPFR_RNDN);
  else if constexpr (std::is_same<T, double>::value)
    return mpfr_get_d(n, MPFR_RNDN);
  else
    return mpfr_get_ld(n, MPFR_RNDN);
}

// f(x, y) rounded once to T's format, for arguments of type T.
template <class T, class F>
T rounded_in_format(F f, T x, T y) {
  constexpr const format& fmt = format_of<T>();
  number mx(fmt.bits), my(fmt.bits), r(fmt.bits);
  set_exactly(mx, x);
  set_exactly(my, y);
  round_to_format(f, r, mx, my, fmt);
  return value_of<T>(r);
}

template <class T>
bool same_non_finite(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b;
}

// The error where the exact value or the result is not finite: a result
// that is the correctly rounded value (an overflow to infinity included, or
// NaN for NaN) is exact, anything else infinitely wrong.
template <class F, class T>
double non_finite_error(F f, T result, T x, T y, mpfr_srcptr exact) {
  T cr;
  if (mpfr_nan_p(exact))
    cr = std::numeric_limits<T>::quiet_NaN();
  else if (mpfr_inf_p(exact))
    cr = mpfr_sgn(exact) > 0 ? std::numeric_limits<T>::infinity()
                             : -std::numeric_limits<T>::infinity();
  else
    cr = rounded_in_format(f, x, y);
  return same_non_finite(cr, result) ? 0.0 : std::numeric_limits<double>::infinity();
}

// Whether |v| exceeds the largest finite value of T (exact in long double
// for all three types).
template <class T>
bool beyond_largest(mpfr_srcptr v) {
  const long double m = std::numeric_limits<T>::max();
  return mpfr_cmp_ld(v, m) > 0 || mpfr_cmp_ld(v, -m) < 0;
}

// The error of a float, double or long double result in ulps of its format
// (a 24-, 53- or 64-bit significand, the least ulp that of the smallest
// subnormal), the exact value carried with `bits` bits.
template <class T, class F>
double error_of(F f, T result, T x, T y, mpfr_prec_t bits) {
  constexpr int precision = std::numeric_limits<T>::digits;
  constexpr long least_ulp_exponent = std::numeric_limits<T>::min_exponent - precision;
  number mx(precision), my(precision), exact(bits);
  set_exactly(mx, x);
  set_exactly(my, y);
  evaluate(f, exact, mx, my, MPFR_RNDN);
  if (!mpfr_number_p(exact) || !std::isfinite(result))
    return non_finite_error(f, result, x, y, exact);
  // A finite result where the exact value lies beyond the largest finite
  // value is wrong outright when the correct rounding overflows: the
  // overflow, and its report, are what the format gives there.
  if (beyond_largest<T>(exact)) {
    const T cr = rounded_in_format(f, x, y);
    if (std::isinf(cr)) return std::numeric_limits<double>::infinity();
  }
  number r(precision);
  set_exactly(r, result);
  return error_in_ulps(exact, r, precision, least_ulp_exponent);
}

}  // namespace

const char* name(routine f) {
  switch (f) {
    case routine::exp:
      return "exp";
    case routine::exp_of_sum:
      return "exp_extended";
    case routine::expm1:
      return "expm1";
    case routine::sin:
      return "sin";
    case routine::log:
      return "log";
    case routine::log_extended:
      return "log_extended";
    case routine::log1p:
      return "log1p";
    case routine::log1p_of_double:
      return "log1p(double)";
    case routine::pow:
      return "pow";
  }
  return "?";
}

double correctly_rounded(function f, double x, double y) { return rounded_in_format(f, x, y); }

long double correctly_rounded_long(function f, long double x) {
  if (f == function::hypot)
    throw std::invalid_argument("vorna::testing: no long double hypot reference");
  return rounded_in_format(f, x, x);
}

long double correctly_rounded_long(function f, long double x, long double y) {
  return rounded_in_format(f, x, y);
}

float correctly_rounded_float(function f, float x, float y) { return rounded_in_format(f, x, y); }

double ulps(function f, double result, double x, double y) {
  return error_of<double>(f, result, x, y, exact_bits);
}

double ulps_long(function f, long double result, long double x) {
  if (f == function::hypot)
    throw std::invalid_argument("vorna::testing: no long double hypot reference");
  return error_of<long double>(f, result, x, x, exact_bits);
}

double ulps_long(function f, long double result, long double x, long double y) {
  return error_of<long double>(f, result, x, y, exact_bits);
}

double ulps_float(function f, float result, float x, float y) {
  return error_of<float>(f, result, x, y, float_exact_bits);
}

long double correctly_rounded_long(routine f, long double x, long double y) {
  return rounded_in_format(f, x, y);
}

double ulps_long(routine f, long double result, long double x, long double y) {
  return error_of<long double>(f, result, x, y, routine_exact_bits);
}

double ulps_long_of_sum(routine f, long double hi, long double lo, long double x, long double y) {
  if (lo == 0 || !std::isfinite(hi)) return ulps_long(f, hi, x, y);
  number mx(64), my(64), exact(routine_exact_bits);
  mpfr_set_ld(mx, x, MPFR_RNDN);
  mpfr_set_ld(my, y, MPFR_RNDN);
  evaluate(f, exact, mx, my, MPFR_RNDN);
  if (!mpfr_number_p(exact)) return std::numeric_limits<double>::infinity();
  // hi + lo to 320 bits: exact wherever lo is within 2^-256 of hi, and
  // otherwise off by far less than any error figure shows.
  number lm(64), sum(exact_bits + 64);
  mpfr_set_ld(sum, hi, MPFR_RNDN);
  mpfr_set_ld(lm, lo, MPFR_RNDN);
  mpfr_add(sum, sum, lm, MPFR_RNDN);
  return error_in_ulps(exact, sum, 64, -16445);
}

}  // namespace testing
}  // namespace vorna
