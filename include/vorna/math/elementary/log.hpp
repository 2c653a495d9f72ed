// The natural logarithm in long double: ln x, ln(1 + x) and the double
// ln(1 + x). (ln x as an unevaluated sum, for the power function, is in
// log_extended.hpp, on the same reduction.)
//
// Method. A positive x is split from its bit pattern into 2^e m with m in
// [1, 2) (subnormals normalised first), exactly. The leading 8 fraction
// bits of m pick an interval i of width 2^-8 and a reciprocal c_i, a
// multiple of 2^-9 with |m c_i - 1| < 2^-8 on the interval. Then
//
//   ln x = k ln 2 + t_i + log1p(r),   r = m c_i - 1,
//
// with k = e and t_i = -ln c_i, or, where m >= 1.4140625 ~ sqrt(2), k = e + 1
// and t_i = -ln(2 c_i): the reduced logarithm then lies in [-0.35, 0.35) and
// the intervals next to 1 from both sides have c = 1 or 1/2 and t = 0. Near
// x = 1 the sum is therefore the polynomial alone, which keeps the relative
// accuracy there.
//
// r is exact: m c_i - 1 is a multiple of 2^-72 below 2^-8 in magnitude, so
// it has at most 64 significant bits. It is formed without a fused
// multiply-add by cutting m after 55 bits, m = m_hi + m_lo: m_hi c_i - 1
// and m_lo c_i are integers times powers of two, taken from integer
// products, and their sum is the representable r. ln 2 = ln2_hi + ln2_lo and t_i = t_hi + t_lo
// carry about 103 bits, the hi parts multiples of 2^-48, so k ln2_hi + t_hi is exact. All constants
// are doubles (64-bit values as exact pairs of them): 80-bit loads cost several times more.
//
// - log: hi + lo = (k ln2_hi + t_hi) + r exactly (a fast two-sum), plus
//   (k ln2_lo + t_lo) + r^2 Q(r), Q a degree-7 fit of (log1p(r) - r)/r^2
//   (error 2^-71, so r^2 Q within 2^-79 of |r|), as four products side by
//   side. The one rounding of hi + lo dominates; the rest is about 2^-71
//   relative at most.
// - log1p: near 0 (-2^-9 <= x < 2^-8) r = x and the polynomial alone;
//   elsewhere 1 + x = u + v exactly and ln(1 + x) = ln u + v/u, the term
//   v/u joining the small ones.
// - double log1p: the same sum (1 + x exact, formed from x's bits for
//   -1 < x < 2^63; x - x^2/2 + x^3/3 for |x| < 2^-24) kept as hi + lo and
//   rounded once to double
//   (a long double at a double's rounding midpoint is moved by the sign of
//   lo first), so the result is correctly rounded but where the exact value
//   lies within about 2^-70 relative of a midpoint.
//
// Everything uses only +, -, *, / in a fixed order, integer operations on
// the bit pattern and constant tables (log_tables.hpp, generated with
// MPFR); errno is never read or written. The routines assume round to
// nearest at 64-bit precision.
#ifndef VORNA_MATH_ELEMENTARY_LOG_HPP
#define VORNA_MATH_ELEMENTARY_LOG_HPP

#include <cstdint>
#include <cstring>
#include <limits>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_detail {

using long_double_bits = tools::detail::extended_bits;

// ln x = k ln 2 + t + log1p(r), r exact.
struct reduced {
  long double k;
  const log_tables::entry* t;
  long double r;
};

// x = 2^(field - 16383) * significand * 2^-63 with the leading bit of the
// significand set (field may be below 1 for a normalised subnormal).
//
// With S the significand, m = S 2^-63 = m_hi + m_lo, m_hi = (S >> 9) 2^-54
// and m_lo = (S mod 2^9) 2^-63, and c = C 2^-9 for an integer C:
//   m_hi c - 1 = ((S >> 9) C - 2^63) 2^-63, an integer below 2^55 in
//                magnitude (|m_hi c - 1| <= 2^-8) times 2^-63,
//   m_lo c     = (S mod 2^9) C 2^-72, below 2^18 2^-72,
// so both come exactly from integer products and one conversion each, and
// their sum rounds once to the representable r. Formed this way r is
// ready two operations after the conversions, where the products in
// floating point took four.
inline reduced reduce(std::uint64_t significand, int field) {
  const unsigned i = static_cast<unsigned>(significand >> 55) & 0xffu;
  const log_tables::entry& t = log_tables::table[i];
  const int k = field - 16383 + (i >= static_cast<unsigned>(log_tables::halving_index) ? 1 : 0);
  const std::uint64_t c_units = log_tables::c_units[i];
  const auto head =
      static_cast<std::int64_t>((significand >> 9) * c_units - (std::uint64_t{1} << 63));
  const auto tail = static_cast<std::int64_t>((significand & 0x1ffu) * c_units);
  const long double r =
      static_cast<long double>(head) * 0x1p-63L + static_cast<long double>(tail) * 0x1p-72L;
  return {static_cast<long double>(k), &t, r};
}

// r^2 Q(r) = sum q[j] r^(j+2) as the sum of four products taken side by
// side, r^2 (q0 + q1 r) + r^4 (q2 + q3 r) + r^6 (q4 + q5 r) + r^8 (q6 + q7 r),
// returned as its two halves: the first two (near) and the last two (far),
// each four operations after r. |near| <= 2^-17 and |far| <= 2^-49 for
// |r| <= 2^-8; each term's rounding is 2^-64 of it at most.
struct poly_halves {
  long double near, far;
};
inline poly_halves r2_q_poly(long double r) {
  using log_tables::q;
  const long double q1 = static_cast<long double>(q[1]) + log_tables::q1_rest;  // exact
  const long double r2 = r * r;
  const long double r4 = r2 * r2;
  const long double a = r2 * (q[0] + q1 * r);
  const long double b = r4 * (q[2] + q[3] * r);
  const long double c = (r4 * r2) * (q[4] + q[5] * r);
  const long double d = (r4 * r4) * (q[6] + q[7] * r);
  return {a + b, c + d};
}

// ln x + d as hi + lo (|lo| small against hi but not normalised), where
// (k ln2_lo + t_lo) + d is given as `small`, d a correction of at most
// 2^-64 that joins the small terms. k ln2_hi + t_hi + r is an exact
// fast two-sum; the rest, all below 2^-8 of it, is added smallest last
// so that the sum's last additions wait only for the polynomial.
inline extended log_sum_with(const reduced& v, long double small) {
  const long double r = v.r;
  const long double h = v.k * log_tables::ln2_hi + v.t->t_hi;
  const extended s = fast_two_sum(h, r);
  const poly_halves p = r2_q_poly(r);
  return {s.hi, ((s.lo + small) + p.near) + p.far};
}

inline extended log_sum(const reduced& v) {
  return log_sum_with(v, v.k * log_tables::ln2_lo + v.t->t_lo);
}

inline extended log_sum(const reduced& v, long double d) {
  return log_sum_with(v, (v.k * log_tables::ln2_lo + v.t->t_lo) + d);
}

// log1p(r) = r + r^2 Q(r) for |r| <= 2^-8, as hi + lo.
inline extended log1p_small(long double r) {
  const poly_halves p = r2_q_poly(r);
  return {r, p.near + p.far};
}

// The significand and the sign and exponent field of an x computed in a
// register, read from its 80-bit image by an 8-byte load of the first
// eight bytes and a 2-byte load of the last two. Read as a struct of 16
// bytes, the last two come with an 8-byte load that reaches past the ten
// bytes an x87 store writes, which the processor cannot serve from the
// pending store: it waits for the store to complete (about 6 ns of the
// long double log1p's 60 outside the polynomial's range). The 2-byte load
// is written out so that the compiler cannot widen it. Inside the gamma
// kernels the same form for log's and pow's argument measured no better
// overall and slower on lgamma's reflection, so positive_finite keeps the
// plain read.
inline void stored_bits(long double x, std::uint64_t& significand, int& field) {
  typedef std::uint16_t __attribute__((may_alias)) aliasing_uint16;
  std::memcpy(&significand, &x, sizeof significand);
  unsigned sign_exponent;
  const auto* last_two =
      reinterpret_cast<const aliasing_uint16*>(reinterpret_cast<const char*>(&x) + 8);
  asm("movzwl %1, %0" : "=r"(sign_exponent) : "m"(*last_two));
  field = static_cast<int>(sign_exponent);
}

// The significand and field of a positive finite nonzero x with a valid
// encoding (subnormals normalised); false for anything else.
inline bool positive_finite(long double x, std::uint64_t& significand, int& field) {
  const long_double_bits b = tools::detail::bits_of(x);
  significand = b.significand;
  field = b.sign_exponent;
  if (field - 1u < 0x7ffeu && (significand >> 63) != 0) return true;
  if (field == 0 && significand != 0) {
    const int shift = __builtin_clzll(significand);
    significand <<= shift;
    field = 1 - shift;
    return true;
  }
  return false;
}

// log of what positive_finite() rejects: NaN stays NaN (x + x quiets a
// signalling one), +inf gives +inf, +-0 give -inf, negative values and
// invalid encodings give NaN.
inline long double log_special(long double x) {
  if (x != x) return x + x;
  if (x == 0) return -std::numeric_limits<long double>::infinity();
  if (x > 0 && x == std::numeric_limits<long double>::infinity()) return x;
  return std::numeric_limits<long double>::quiet_NaN();
}

// log1p at x <= -1, +inf and NaN, kept out of line: with it inline the
// compiler passes every result of log1p through an 80-bit store and load.
__attribute__((noinline, cold)) inline long double log1p_special(long double x) {
  return log_special(1 + x);
}

// 1 + x = u + v exactly, for x > -1.
inline extended one_plus(long double x) {
  return two_sum(1, x);  // no branch on the order of magnitudes: u alone is on the chain
}

// The double nearest hi + lo, for |lo| <= ulp(hi) and a sum in the normal
// range of double: the long double nearest the sum is rounded to double,
// unless it lies exactly halfway between two doubles and the rest is not
// zero; then the rest decides, by moving the long double one ulp its way.
inline double round_to_double(extended v) {
  const extended s = fast_two_sum(v.hi, v.lo);
  // Converted straight from the register: the bit test below reads a copy
  // in memory, but the common result does not wait for it.
  const double nearest = static_cast<double>(s.hi);
  std::uint64_t significand;
  int field;
  stored_bits(s.hi, significand, field);
  if (__builtin_expect((significand & 0x7ffu) == 0x400u && s.lo != 0, 0)) {
    const bool away = (s.lo > 0) == (s.hi > 0);
    const long_double_bits moved = {away ? significand + 1 : significand - 1,
                                    static_cast<std::uint16_t>(field)};
    return static_cast<double>(tools::detail::long_double_of(moved));
  }
  return nearest;
}

// The double log1p's ranges by the bit pattern of |x|: below 2^-54 x
// itself, below 2^-24 the series to x^3; [-2^-9, 2^-8) the polynomial alone (the long double
// log1p's range); up to 1 below 0 and 2^63 above, 1 + x exact.
constexpr std::uint64_t double_bits_rounds_to_x = 0x3c90000000000000u;  // 2^-54
constexpr std::uint64_t double_bits_tiny = 0x3e70000000000000u;         // 2^-24
constexpr std::uint64_t double_bits_small_below = 0x3f60000000000001u;  // next above 2^-9
constexpr std::uint64_t double_bits_small_above = 0x3f70000000000000u;  // 2^-8
constexpr std::uint64_t double_bits_one = 0x3ff0000000000000u;          // 1
constexpr std::uint64_t double_bits_exact_above = 0x43e0000000000000u;  // 2^63
constexpr std::uint64_t double_bits_infinity = 0x7ff0000000000000u;

// log1p(x) = x - x^2/2 + x^3/3 for |x| < 2^-24, as hi + lo: the terms
// left out are below 2^-74 |x|, 1/3 as a double errs by 2^-54 of x^3/3.
inline extended log1p_tiny(long double x) {
  return {x, (x * x) * (x * log_tables::third_hi - 0.5L)};
}

// The significand and field of 1 + x for a double x (bit pattern `bits`)
// in (-1, -2^-9) or [2^-8, 2^63), where 1 + x is exact in long double.
// With x = +-M 2^(e - 52), M the 53-bit significand:
// - |x| < 1 (e in [-9, -1]): (1 + x) 2^63 = 2^63 +- M 2^(e + 11) lies in
//   (0, 2^64) and normalises by its leading zeros z, field 16383 - z;
// - x >= 1 (e in [0, 62]): (1 + x) 2^(63 - e) = M 2^11 + 2^(63 - e) lies in
//   [2^63, 2^64 + 2^63); at 2^64 and above (1 + x has reached 2^(e + 1)) it
//   is halved, which drops a zero bit (its lowest set bit is 2^1 or more),
//   and the field grows by one.
inline void one_plus_of_double(std::uint64_t bits, std::uint64_t& significand, int& field) {
  const int e = static_cast<int>((bits >> 52) & 0x7ffu) - 1023;
  const std::uint64_t m = (bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52);
  if (e < 0) {
    const std::uint64_t part = m << (e + 11);
    const std::uint64_t u =
        (bits >> 63) != 0 ? (std::uint64_t{1} << 63) - part : (std::uint64_t{1} << 63) + part;
    const int z = __builtin_clzll(u);
    significand = u << z;
    field = 16383 - z;
    return;
  }
  std::uint64_t u;
  const bool carry = __builtin_add_overflow(m << 11, std::uint64_t{1} << (63 - e), &u);
  significand = carry ? (u >> 1) | (std::uint64_t{1} << 63) : u;
  field = 16383 + e + (carry ? 1 : 0);
}

}  // namespace log_detail

// ln x.
inline long double log(long double x) {
  std::uint64_t significand;
  int field;
  if (!log_detail::positive_finite(x, significand, field)) return log_detail::log_special(x);
  const extended v = log_detail::log_sum(log_detail::reduce(significand, field));
  return v.hi + v.lo;
}

// ln(1 + x): -inf at -1, NaN below -1 and for NaN, +inf at +inf.
inline long double log1p(long double x) {
  extended v;
  if (x >= -0x1p-9L && x < 0x1p-8L) {
    v = log_detail::log1p_small(x);
  } else {
    if (!(x > -1) || x == std::numeric_limits<long double>::infinity())
      return log_detail::log1p_special(x);
    const extended u = log_detail::one_plus(x);
    std::uint64_t significand;
    int field;
    log_detail::stored_bits(u.hi, significand, field);  // u.hi >= 2^-64 is normal
    v = log_detail::log_sum(log_detail::reduce(significand, field), u.lo / u.hi);
  }
  return v.hi + v.lo;
}

// ln(1 + x) in double: the long double sum rounded once. The argument's
// range is told from its bit pattern (no floating-point comparison), and
// 1 + x, exact in long double for -1 < x < 2^63, is formed as the
// reduction's significand and field in integer arithmetic.
inline double log1p(double x) {
  using namespace log_detail;
  const std::uint64_t bits = tools::bits_of(x);
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  const bool negative = (bits >> 63) != 0;
  const long double xl = x;
  // |x| < 2^-54 (zeros and subnormals included): ln(1 + x) = x (1 - x/2 + ...)
  // rounds to x.
  if (magnitude < double_bits_rounds_to_x) return x;
  if (magnitude < double_bits_tiny) return round_to_double(log1p_tiny(xl));
  if (magnitude < (negative ? double_bits_small_below : double_bits_small_above))
    return round_to_double(log1p_small(xl));
  if (magnitude < (negative ? double_bits_one : double_bits_exact_above)) {
    std::uint64_t significand;
    int field;
    one_plus_of_double(bits, significand, field);
    return round_to_double(log_sum(reduce(significand, field)));
  }
  // x <= -1, -inf, +inf and NaN: the long double logarithm's special
  // values of 1 + x.
  if (negative || magnitude >= double_bits_infinity)
    return static_cast<double>(log_special(1 + xl));
  // 2^63 <= x < inf: 1 + x = u + v, v joining as v/u.
  const extended u = fast_two_sum(xl, 1);
  std::uint64_t significand;
  int field;
  stored_bits(u.hi, significand, field);
  return round_to_double(log_sum(reduce(significand, field), u.lo / u.hi));
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
