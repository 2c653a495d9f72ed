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
// - 2^(j/N) comes from a table: its value rounded to 64 bits, T_hi, as two
//   doubles of 32 bits each (their sum is exact), and the rest T_lo as a
//   double, together within 2^-118 relative.
// - e^r = 1 + r + r^2 (1/2 + r/6 + ... + r^5/5040): the Taylor
//   polynomial, its coefficients rounded to doubles, is within 2^-79 of e^r
//   to degree 6, which e^x takes, and (with 1/6 in 64 bits) within 2^-81 of
//   e^r - 1, relative, to degree 7, which expm1 needs; on |r| <= ln2/(2N) a minimax fit would gain
//   nothing that shows. It is evaluated in Estrin's form (see expansion):
//   on the x87 unit each dependent step costs a full operation's latency,
//   and the routine is one chain of them.
// - y = T_hi + (T_hi r_hi + rest) is rounded once. The rounding errors of
//   the bracket are those of terms below 0.0028 in size against a result of
//   at least 0.998, about 0.002 ulp together, so the result stays within
//   0.51 ulp of e^x (measured: see the accuracy tests).
// - 2^k is applied exactly: where it is a normal double, to T before the
//   sum (see exp_extended); elsewhere to y, by writing the exponent field.
//   Near the overflow limit (k = 16384) the factor is applied in two exact
//   halves so that the product overflows to +infinity exactly when the
//   rounded y times 2^k does. Results below 2^-16382 (subnormal) are rounded once, directly at
//   their quantum 2^-16445: T_hi + s is split exactly into y + e, y is
//   added to the power of two B whose ulp is that quantum (the sum rounds
//   there), and the remainders of both steps are added before that single
//   rounding is final; the scaling that follows is exact. There is no double
//   rounding anywhere.
//
// Only +, -, *, comparisons and the exponent-field writes are used, in the
// order written, on the x87 unit (the doubles of the tables are its memory
// operands), under the library's floating-point modes (64-bit x87
// precision, round to nearest). errno is never read or written.
#ifndef VORNA_MATH_ELEMENTARY_EXP_HPP
#define VORNA_MATH_ELEMENTARY_EXP_HPP

#include <cstdint>
#include <cstring>
#include <limits>

#include "vorna/math/elementary/exp_tables.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/nearest_integer.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace exp_detail {

// 2^k for -16382 <= k <= 16383, from its bit pattern: a 64-bit significand
// with only the explicit leading bit, and the biased exponent k + 16383.
inline long double power_of_two(int k) {
  return tools::long_double_of({std::uint64_t(1) << 63, static_cast<std::uint16_t>(k + 16383)});
}

// 2^k for -1022 <= k <= 1023 as a double, from its bit pattern. Eight bytes
// written and read back as one operand: the processor forwards the store,
// where the ten bytes of a long double, written in two parts, wait for it
// to reach the cache.
inline double double_power_of_two(int k) {
  return tools::double_of(static_cast<std::uint64_t>(k + 1023) << 52);
}

// Beyond these the result is +infinity or +0 whatever the second part: e^x
// overflows from 16384 ln2 = 11356.52 on, and below -16446 ln2 = -11399.5
// it is less than half the smallest subnormal 2^-16445. Between the exact
// limits and these the computation itself overflows or underflows
// correctly, and the reduced index n stays below 2^23 in magnitude.
constexpr long double overflow_argument = 11357.0L;
constexpr long double underflow_argument = -11400.0L;

// x_hi + x_lo = n ln2/N + r_hi + r_lo, |r_hi + r_lo| <= ln2/(2N) (plus a
// few ulps), for finite x_hi in [underflow_argument, overflow_argument]
// and |x_lo| <= ulp(x_hi).
struct reduced_argument {
  int n;
  long double r_hi, r_lo;
};

inline reduced_argument reduce(long double x_hi, long double x_lo) {
  // n, the integer nearest x N/ln2, as a long double (nd) and an int.
  const long double t = x_hi * exp_tables::points_over_ln2;
  const long double shifted = t + integer_shifter;
  const long double nd = shifted - integer_shifter;
  const long double r1 = x_hi - nd * exp_tables::step_hi;  // exact
  const long double r2 = x_lo - nd * exp_tables::step_lo;
  const extended r = two_sum(r1, r2);
  return {shifted_integer(shifted), r.hi, r.lo};
}

// e^(r_hi + r_lo) times T = t_hi + t_lo (2^(j/N), or 2^k 2^(j/N) for an
// exact power 2^k folded in) is t_hi + t_hi r_hi + rest, with
// e^r = 1 + r + r^2 (c2 + c3 r + ... + c7 r^5) and
//
//   rest = (t_lo + (t_lo r_hi + t_hi r_lo))
//          + [(t_hi r^2) (c2 + c3 r) + ((t_hi r^2) r^2) ((c4 + c5 r) + r^2 (c6 + c7 r))].
//
// The polynomial is split (Estrin) so that its pieces are formed side by
// side and the result waits on few dependent steps: r^2, t_hi r^2, its
// product with r^2, that with the last bracket, three sums. The terms left
// out (t_lo r^2/2, t_hi r_lo r) are below 2^-80 of the result. e^x itself
// stops at r^6 (within 2^-78 of e^r): the last bracket is then
// (c4 + c5 r) + c6 r^2, one step shorter; e^x - 1 needs the r^7 term.
struct terms {
  long double linear;     // t_lo + (t_lo r_hi + t_hi r_lo)
  long double quadratic;  // (t_hi r^2) (c2 + c3 r)
  long double higher;     // ((t_hi r^2) r^2) (c4 + c5 r + c6 r^2 [+ c7 r^3])
};

template <int degree>
inline terms expansion(long double t_hi, long double t_lo, const reduced_argument& r) {
  static_assert(degree == 6 || degree == 7, "the table holds the coefficients up to r^7");
  const double* c = exp_tables::taylor;
  const long double rh = r.r_hi;
  const long double rr = rh * rh;
  // e^x - 1 takes 1/6 in 64 bits: as a double it would move results near 0
  // by up to 2^-76 relative.
  const long double low = degree == 6 ? c[0] + rh * c[1] : c[0] + rh * exp_tables::sixth;
  const long double middle = c[2] + rh * c[3];
  const long double upper = degree == 6 ? middle + rr * c[4] : middle + rr * (c[4] + rh * c[5]);
  const long double trr = t_hi * rr;
  return {t_lo + (t_lo * rh + t_hi * r.r_lo), trr * low, (trr * rr) * upper};
}

// The part of T e^r beyond T and T r_hi. Only two roundings are of values
// as large as T r_hi (up to 0.0028 T): that of the product and that of its
// sum with rest; the others are of values below 2^-17 T and add nothing
// that shows. With the final rounding of t_hi + small_part the result is
// within 0.5 + 0.002 ulp.
inline long double rest_part(const terms& e) { return (e.linear + e.quadratic) + e.higher; }

inline long double small_part(long double t_hi, long double t_lo, const reduced_argument& r) {
  return t_hi * r.r_hi + rest_part(expansion<6>(t_hi, t_lo, r));
}

// 2^(j/N) for j = n mod N: the 64-bit value (the sum of two halves is
// exact) and the rest.
inline extended table_point(int j) {
  const exp_tables::point& p = exp_tables::exp2_points[j];
  return {static_cast<long double>(p.hi32) + p.lo32, p.lo};
}

// 2^k * (t_hi + s) rounded once, for k from -16447 to 16384.
inline long double scale(int k, long double t_hi, long double s) {
  const long double y = t_hi + s;
  if (k > -16382 || (k == -16382 && y >= 1.0L)) {
    if (k <= 16383) return y * power_of_two(k);
    return (y * power_of_two(16383)) * 2.0L;  // +infinity unless y < 1
  }
  // A subnormal result (or one that rounds up to 2^-16382): its quantum is
  // 2^-16445, that is q = 2^(-16445 - k) relative to y. B = 2^63 q has ulp
  // q, and B + y stays in B's binade since y < B here.
  const extended ye = fast_two_sum(t_hi, s);  // y + e exactly
  const long double b = power_of_two(-16382 - k);
  const extended u = fast_two_sum(b, ye.hi);
  const long double rounded = u.hi + (u.lo + ye.lo);  // the one rounding, at q
  const long double m = rounded - b;                  // exact, a multiple of q
  return (m * power_of_two(k + 100)) * 0x1p-100L;     // both products exact
}

// Below this in magnitude 2^k is a normal double: |n| <= 708 N/ln2 + 1/2
// gives -1022 <= k <= 1021.
constexpr long double double_scale_limit = 708.0L;

// e^(hi + lo) beyond double_scale_limit, NaN included: the rounded sum
// scaled afterwards. Rare, and kept out of line so that the compiler
// keeps nothing of it alive on the common path.
__attribute__((noinline)) inline long double exp_far(long double hi, long double lo) {
  if (!(hi >= underflow_argument && hi <= overflow_argument)) {
    if (hi != hi) return hi + lo;
    return hi > 0 ? std::numeric_limits<long double>::infinity() : 0.0L;
  }
  const reduced_argument r = reduce(hi, lo);
  const int j = r.n & (exp_tables::points - 1);
  const int k = (r.n - j) / exp_tables::points;
  const extended t = table_point(j);
  return scale(k, t.hi, small_part(t.hi, t.lo, r));
}

}  // namespace exp_detail

// e^(hi + lo) for an unevaluated sum with |lo| <= ulp(hi), within 0.51 ulp;
// +infinity on overflow, gradual underflow to subnormals and +0. NaN in hi
// gives NaN.
//
// Where 2^k is a normal double (|hi| <= 708, e^x from about 2^-1021 to
// 2^1021, every argument the kernels pass but the far tail of erfc) it is
// folded into the table value before the sum: 2^k T and every product with
// it are the unscaled values times 2^k exactly, so the result has the same
// bits as the rounded sum scaled afterwards, as exp_far forms it, and the
// last multiplication leaves the chain of dependent steps.
inline long double exp_extended(long double hi, long double lo) {
  if (!(hi >= -exp_detail::double_scale_limit && hi <= exp_detail::double_scale_limit))
    return exp_detail::exp_far(hi, lo);
  const exp_detail::reduced_argument r = exp_detail::reduce(hi, lo);
  const int j = r.n & (exp_tables::points - 1);
  const int k = (r.n - j) / exp_tables::points;
  const extended t = exp_detail::table_point(j);
  const double p2k = exp_detail::double_power_of_two(k);
  const long double t_hi = t.hi * p2k;  // exact
  const long double t_lo = t.lo * p2k;  // exact
  return t_hi + exp_detail::small_part(t_hi, t_lo, r);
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
  const exp_detail::reduced_argument r = exp_detail::reduce(x, 0.0L);
  const int j = r.n & (exp_tables::points - 1);
  const int k = (r.n - j) / exp_tables::points;
  const extended t = exp_detail::table_point(j);
  const long double rest = exp_detail::rest_part(exp_detail::expansion<7>(t.hi, t.lo, r));
  const long double p2k = exp_detail::power_of_two(k);
  const extended a = two_sum(t.hi * p2k, -1.0L);  // 2^k T_hi - 1, exact
  const extended ph = two_product(t.hi, r.r_hi);  // T_hi r_hi, exact
  const extended c = two_sum(a.hi, ph.hi * p2k);  // exact
  const long double tail = (a.lo + c.lo) + (ph.lo + rest) * p2k;
  return c.hi + tail;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
