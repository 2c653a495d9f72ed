// The long double exponential: e^x, e^x - 1, and e^(hi + lo) for an
// unevaluated sum.
//
// Method. x = n ln2/N + r with N = 256, n the integer nearest x N/ln2 and
// |r| <= ln2/(2N) (about 0.00135); with n = 256 k + j, 0 <= j < 256,
//
//   e^x = 2^k * 2^(j/N) * e^r.
//
// - The reduction is exact up to a tail far below the result's last bit:
//   ln2/N is split into step_hi, whose 40 bits make n * step_hi exact for
//   every n that reaches here (|n| < 2^23), and step_lo. x - n step_hi is
//   exact (Sterbenz: both are within a factor 2 once n != 0), and
//   r = r_hi + r_lo is carried in two parts, so that neither the rounding of
//   n step_lo (below 2^-90 absolute) nor the second part lo of the argument
//   of exp_extended is lost.
// - 2^(j/N) comes from a table of pairs T_hi + T_lo (about 2^-129 relative).
// - e^r - 1 = r + q with q = r_lo + r^2 (1/2 + r/6 + ... + r^5/5040): the
//   degree-7 Taylor polynomial is within 2^-81 of e^r - 1, relative, on
//   |r| <= ln2/(2N), so a minimax fit would gain nothing that shows. (Degree
//   6 would do for e^x, 2^-79 against e^r, but leaves 2^-69.5 against
//   e^r - 1, which expm1 needs.)
// - y = T_hi + (T_hi r_hi + (T_lo + (T_hi q + T_lo r_hi))) is rounded once.
//   The rounding errors of the bracket are those of terms below 0.0027 in
//   size against a result of at least 0.998, about 0.004 ulp together, so
//   the result stays within 0.51 ulp of e^x (measured: see the accuracy
//   tests).
// - 2^k is applied exactly by writing the exponent field. Near the overflow
//   limit (k = 16384) the factor is applied in two exact halves so that the
//   product overflows to +infinity exactly when the rounded y times 2^k
//   does. Results below 2^-16382 (subnormal) are rounded once, directly at
//   their quantum 2^-16445: T_hi + s is split exactly into y + e, y is
//   added to the power of two B whose ulp is that quantum (the sum rounds
//   there), and the remainders of both steps are added before that single
//   rounding is final; the scaling that follows is exact. There is no double
//   rounding anywhere.
//
// Only +, -, *, comparisons and the exponent-field write are used, in the
// order written, under the library's floating-point modes (64-bit x87
// precision, round to nearest). errno is never read or written.
#ifndef VORNA_MATH_ELEMENTARY_EXP_HPP
#define VORNA_MATH_ELEMENTARY_EXP_HPP

#include <cstdint>
#include <cstring>
#include <limits>

#include "vorna/math/elementary/exp_tables.hpp"
#include "vorna/math/elementary/extended.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace exp_detail {

// 2^k for -16382 <= k <= 16383, from its bit pattern: a 64-bit significand
// with only the explicit leading bit, and the biased exponent k + 16383.
inline long double power_of_two(int k) {
  const std::uint64_t significand = std::uint64_t(1) << 63;
  const std::uint16_t exponent = static_cast<std::uint16_t>(k + 16383);
  long double p = 0;
  std::memcpy(&p, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&p) + 8, &exponent, sizeof exponent);
  return p;
}

// Beyond these the result is +infinity or +0 whatever the second part: e^x
// overflows from 16384 ln2 = 11356.52 on, and below -16446 ln2 = -11399.5
// it is less than half the smallest subnormal 2^-16445. Between the exact
// limits and these the computation itself overflows or underflows
// correctly, and the reduced index n stays below 2^23 in magnitude.
constexpr long double overflow_argument = 11357.0L;
constexpr long double underflow_argument = -11400.0L;

// Rounding to an integer: adding 1.5 * 2^63 leaves a number whose ulp is 1,
// so the sum is x rounded to nearest; subtracting it again is exact.
constexpr long double integer_shifter = 0x1.8p63L;

// e^(x_hi + x_lo) split as 2^k * (t_hi + s): the exact product form before
// the final rounding, with t_hi = 2^(j/N) rounded and s the rest (|s| below
// 0.0028).
struct scaled_sum {
  int k;
  long double t_hi;
  long double s;
  // The pieces expm1 needs to form the product T_hi r_hi exactly.
  long double r_hi;
  long double rest;  // s - T_hi r_hi, evaluated: T_lo + (T_hi q + T_lo r_hi)
};

// For finite x_hi in [underflow_argument, overflow_argument] and
// |x_lo| <= ulp(x_hi).
inline scaled_sum reduce(long double x_hi, long double x_lo) {
  const long double t = x_hi * exp_tables::points_over_ln2;
  const long double nd = (t + integer_shifter) - integer_shifter;
  const int n = static_cast<int>(nd);
  const long double r1 = x_hi - nd * exp_tables::step_hi;  // exact
  const long double r2 = x_lo - nd * exp_tables::step_lo;
  const extended r = two_sum(r1, r2);
  const long double* c = exp_tables::taylor;
  const long double rh = r.hi;
  const long double poly = c[2] + rh * (c[3] + rh * (c[4] + rh * (c[5] + rh * (c[6] + rh * c[7]))));
  const long double q = r.lo + (rh * rh) * poly;
  const int j = n & (exp_tables::points - 1);
  const int k = (n - j) / exp_tables::points;
  const extended& tj = exp_tables::exp2_points[j];
  const long double rest = tj.lo + (tj.hi * q + tj.lo * rh);
  const long double s = tj.hi * rh + rest;
  return {k, tj.hi, s, rh, rest};
}

// 2^k * (t_hi + s) rounded once, for k from -16447 to 16384.
inline long double scale(const scaled_sum& e) {
  const long double y = e.t_hi + e.s;
  if (e.k > -16382 || (e.k == -16382 && y >= 1.0L)) {
    if (e.k <= 16383) return y * power_of_two(e.k);
    return (y * power_of_two(16383)) * 2.0L;  // +infinity unless y < 1
  }
  // A subnormal result (or one that rounds up to 2^-16382): its quantum is
  // 2^-16445, that is q = 2^(-16445 - k) relative to y. B = 2^63 q has ulp
  // q, and B + y stays in B's binade since y < B here.
  const extended ye = fast_two_sum(e.t_hi, e.s);  // y + e exactly
  const long double b = power_of_two(-16382 - e.k);
  const extended u = fast_two_sum(b, ye.hi);
  const long double rounded = u.hi + (u.lo + ye.lo);  // the one rounding, at q
  const long double m = rounded - b;                  // exact, a multiple of q
  return (m * power_of_two(e.k + 100)) * 0x1p-100L;   // both products exact
}

}  // namespace exp_detail

// e^(hi + lo) for an unevaluated sum with |lo| <= ulp(hi), within 0.51 ulp;
// +infinity on overflow, gradual underflow to subnormals and +0. NaN in hi
// gives NaN.
inline long double exp_extended(long double hi, long double lo) {
  if (!(hi >= exp_detail::underflow_argument && hi <= exp_detail::overflow_argument)) {
    if (hi != hi) return hi + lo;
    return hi > 0 ? std::numeric_limits<long double>::infinity() : 0.0L;
  }
  return exp_detail::scale(exp_detail::reduce(hi, lo));
}

// e^x within 0.51 ulp over the whole domain: exp(-inf) = +0,
// exp(+inf) = +inf, NaN gives NaN, overflow gives +inf, results below
// 2^-16382 are subnormal (rounded once) or +0.
inline long double exp(long double x) { return exp_extended(x, 0.0L); }

// e^x - 1 within 0.51 ulp over the whole domain, relative accuracy near 0.
//
// With e^x = 2^k (T_hi + T_hi r_hi + rest) from the reduction,
// e^x - 1 = (2^k T_hi - 1) + 2^k T_hi r_hi + 2^k rest, where 2^k T_hi - 1
// and the product T_hi r_hi are formed exactly (two_sum, two_product) and
// only rest, far below the result, is rounded before the final sum. This
// keeps the relative error small wherever e^x - 1 is small against its
// terms: near 0 (k = 0, j = 0, where T_hi = 1 and the form becomes
// r + q) and for every j near the cancellation. |x| < 2^-64 returns x
// (e^x - 1 rounds to x there, and the sign of zero is kept); x < -46 gives
// -1 (e^x < 2^-66 is below half an ulp of -1); x > 64 gives e^x (the -1 is
// below 2^-28 ulp of e^x). NaN gives NaN, +inf gives +inf, -inf gives -1.
inline long double expm1(long double x) {
  if (!(x >= -46.0L && x <= 64.0L)) {
    if (x != x) return x + x;
    if (x > 0) return exp(x);
    return -1.0L;
  }
  const long double ax = x < 0 ? -x : x;
  if (ax < 0x1p-64L) return x;
  const exp_detail::scaled_sum e = exp_detail::reduce(x, 0.0L);
  const long double p2k = exp_detail::power_of_two(e.k);
  const extended a = two_sum(e.t_hi * p2k, -1.0L);    // 2^k T_hi - 1, exact
  const extended ph = two_product(e.t_hi, e.r_hi);    // T_hi r_hi, exact
  const extended c = two_sum(a.hi, ph.hi * p2k);      // exact
  const long double tail = (a.lo + c.lo) + (ph.lo + e.rest) * p2k;
  return c.hi + tail;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
