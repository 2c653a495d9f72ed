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
// - log and the double log1p: in integer fixed point. r 2^72 = S C_i - 2^72
//   (S the 64-bit significand, C_i = 2^9 c_i) is one 64 x 64-bit product;
//   log1p(r) = r - r^2/2 + r^3 G(r), G a degree-6 fit of
//   (log1p(r) - r + r^2/2)/r^3 with coefficients in units of 2^-63 (error
//   2^-63.9), evaluated with the high words of 128-bit products, and r^2
//   and r^3 from the products of r's magnitude. Off the intervals next to
//   1, k ln 2 + t_i (128-bit values in units of 2^-112) is added and the sum
//   kept in units of 2^-112; next to 1, log1p(r) alone in units that
//   follow |r|. The sum is within about 2^-76 relative of ln x and is
//   rounded once: for log by converting its high word and the next 63 bits
//   exactly and adding them in x87 arithmetic (which rounds the exact sum
//   to 64 bits), for the double log1p in integer arithmetic to 53 bits,
//   the double assembled from bits. The double log1p forms 1 + x from x's
//   bits (exact in 64 bits for -1 < x < 2^63, cut after 128 bits beyond)
//   and takes r = x next to 0; it is correctly rounded but where the exact
//   value lies within about 2^-75 relative of a midpoint, and runs no
//   floating-point instruction on its finite paths. Below |x| = 2^-24 it
//   takes x (1 - x/2 + x^2/3 - x^3/4 + x^4/5) in the same integer
//   arithmetic on x's bits, and x itself below 2^-54.
// - log1p in long double: near 0 (-2^-9 <= x < 2^-8) x87 arithmetic, r = x
//   and r + r^2 Q(r), Q a degree-7 fit of (log1p(r) - r)/r^2 (error 2^-71)
//   as four products side by side (x is used in its register; the fixed
//   point, which must read it from memory, measured slower); elsewhere
//   1 + x = u + v exactly in x87 arithmetic, ln u in the fixed point and
//   v/u added to its low part before the one rounding.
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
#include "vorna/math/elementary/fixed_point.hpp"
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_detail {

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

// log1p(r) = r + r^2 Q(r) for |r| <= 2^-8, as hi + lo.
inline extended log1p_small(long double r) {
  const poly_halves p = r2_q_poly(r);
  return {r, p.near + p.far};
}

// The significand and field of a positive finite nonzero x with a valid
// encoding (subnormals normalised); false for anything else.
inline bool positive_finite(long double x, std::uint64_t& significand, int& field) {
  tools::stored_bits(x, significand, field);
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

// The fixed-point logarithm. Everything from here on is integer
// arithmetic on 64- and 128-bit words, exact or truncated at a stated
// place, so its result does not depend on any floating-point mode; only
// the last step hands it to the x87 unit (or builds a double from bits).
using uint128 = fixed_point::u128;
using int128 = fixed_point::i128;
using fixed_point::mul_high;
using fixed_point::signed_product;

inline int128 fixed_of(const log_tables::fixed128& f) {
  return static_cast<int128>(fixed_point::from_words(static_cast<std::uint64_t>(f.hi), f.lo));
}

// A logarithm as value 2^-units, value nonzero.
struct fixed_log {
  int128 value;
  int units;
};

// x or -x, chosen by a mask of all zeros or all ones, without a branch.
inline int128 negated_if(int128 x, int128 mask) { return (x ^ mask) - mask; }

// G(r) 2^63 ~ (log1p(r) - r + r^2/2)/r^3 from rho = r 2^71 (|rho| < 2^63),
// split as (g0 + g1 p) + p^2 (g2 + g3 p) + p^4 (g4 + g5 p + g6 p^2), p =
// rho 2^-64: three products deep. Each product truncates by 2^-63 at most,
// so G is within about 2^-61 of its target, which the term r^3 G needs
// only to 2^-56 (it is below 2^-17 of log1p(r)).
__attribute__((always_inline)) inline std::int64_t g_poly(std::int64_t rho) {
  using log_tables::g_units;
  const std::int64_t rho2 = mul_high(rho, rho);
  const std::int64_t rho4 = mul_high(rho2, rho2);
  const std::int64_t low = g_units[0] + mul_high(g_units[1], rho);
  const std::int64_t mid = g_units[2] + mul_high(g_units[3], rho);
  const std::int64_t high = (g_units[4] + mul_high(g_units[5], rho)) + mul_high(g_units[6], rho2);
  return (low + mul_high(mid, rho2)) + mul_high(high, rho4);
}

// log1p(r) for r = +-a 2^-(72 + s), |r| < 2^-8, s in [0, 63]: r - r^2/2 +
// r^3 G(r) in units of 2^-(134 + s), below 2^127 in magnitude. The first
// two terms are exact but for the truncation of r^2/2 at the unit; r^3
// comes from the high words of a^2 and a^3 (two truncations by 2^-64 of
// a^3 2^-128). With a's top bit set the sum is within about 2^-76 of
// |log1p(r)| relative (the fit's 2^-63.9 of G included); with a smaller a
// (s = 0) r^3 G is within 2^-89 absolute.
__attribute__((always_inline)) inline int128 log1p_fixed(bool negative, std::uint64_t a, int s) {
  const uint128 square = static_cast<uint128>(a) * a;  // r^2 = square 2^-(144 + 2s)
  const auto square_hi = static_cast<std::uint64_t>(square >> 64);
  const auto cube = static_cast<std::uint64_t>((static_cast<uint128>(square_hi) * a) >> 64);
  // cube 2^-(88 + 3s) ~ |r|^3 (two truncations); halved to fit a signed word.
  const std::int64_t sign = negative ? -1 : 0;
  const auto rho_magnitude = static_cast<std::int64_t>((a >> 1) >> s);
  const std::int64_t g = g_poly((rho_magnitude ^ sign) - sign);  // > 0 for |r| < 2^-8
  const int cube_shift = 16 + 2 * s < 127 ? 16 + 2 * s : 127;
  const auto cube_g = static_cast<int128>(
      (static_cast<uint128>(cube >> 1) * static_cast<std::uint64_t>(g)) >> cube_shift);
  const int128 linear = static_cast<int128>(static_cast<uint128>(a) << 62);
  const int128 half_square = static_cast<int128>(square >> (11 + s));
  return negated_if(linear + cube_g, sign) - half_square;
}

// The fixed-point argument of log: ln x = k ln 2 + t_i + log1p(r) with
// r = m c_i - 1 as a sign and magnitude in units of 2^-72 (below 2^64) and
// the part of r below that unit, `rest`, in units of 2^-112.
struct fixed_reduced {
  int k;
  unsigned i;
  bool negative;
  std::uint64_t a;
  std::uint64_t rest;
};

// k ln 2 + t_i + log1p(r) in units of 2^-112 where k ln 2 + t_i != 0 (then
// |ln x| >= 2^-9.1 and this fixed point carries more than 100 bits of
// it); where it is 0 (the intervals next to 1), log1p(r) alone in units
// that follow r's magnitude, so that the relative accuracy holds next to 1.
__attribute__((always_inline)) inline fixed_log fixed_sum(const fixed_reduced& v) {
  const bool next_to_one = v.k == 0 && (v.i == 0 || v.i == 255);
  if (__builtin_expect(next_to_one, 0)) {
    const int s = __builtin_clzll(v.a | 1);
    return {log1p_fixed(v.negative, v.a << s, s), 134 + s};
  }
  // Here r = +-a 2^-72 with a < 2^64 and every term is taken straight in
  // units of 2^-112: r is a 2^40, r^2/2 is a^2 2^-33 (truncated), and r^3 G
  // is (a^3 2^-128, two truncations) G 2^-38, with r's sign put on G so
  // that the last product is one signed multiplication and everything
  // else waits for nothing but the polynomial.
  const std::uint64_t a = v.a;
  const int128 sign = v.negative ? -1 : 0;
  const uint128 square = static_cast<uint128>(a) * a;
  const auto cube = static_cast<std::int64_t>(
      ((static_cast<uint128>(static_cast<std::uint64_t>(square >> 64)) * a) >> 64) >> 1);
  const auto rho = static_cast<std::int64_t>(negated_if(static_cast<int128>(a >> 1), sign));
  const auto signed_g = static_cast<std::int64_t>(negated_if(g_poly(rho), sign));
  const int128 t = static_cast<int128>(v.k) * fixed_of(log_tables::ln2_fixed) +
                   fixed_of(log_tables::t_fixed[v.i]);
  // r's part below 2^-72 joins as +-rest - a rest 2^-72 (its share of r
  // and of r^2/2); it is nonzero only for log1p of a long double.
  const auto rest = static_cast<int128>(v.rest);
  const int128 known =
      ((t + negated_if(static_cast<int128>(static_cast<uint128>(a) << 40), sign)) -
       static_cast<int128>(square >> 33)) +
      (negated_if(rest, sign) - static_cast<int128>((static_cast<uint128>(a) * v.rest) >> 72));
  return {known + (signed_product(cube, signed_g) >> 38), 112};
}

// The long double nearest value 2^-units (see fixed_point::nearest_long_double).
__attribute__((always_inline)) inline long double to_long_double(const fixed_log& v) {
  return fixed_point::nearest_long_double(v.value, v.units);
}

// With `small` (|small| below 2^-60 of the value), the long double nearest
// value 2^-units + small: small joins the low part first, so the sum is
// still rounded once but for the tiny rounding of that inner addition.
// (With small = +0 this is the form above: the low part is not negative,
// so adding +0 changes nothing; log leaves the addition out, one x87
// operation less on its chain.)
__attribute__((always_inline)) inline long double to_long_double(const fixed_log& v,
                                                                 long double small) {
  const fixed_point::long_double_parts p = fixed_point::parts_of(v.value, v.units);
  return p.high + (p.low + small);
}

// The double nearest value 2^-units, for |value| in [2^64, 2^127) (so the
// high word carries the leading bit), rounded in integer arithmetic (to
// nearest, ties to even on the 128 bits) and assembled from bits; the
// result is a normal double for every logarithm formed here.
__attribute__((always_inline)) inline double double_of_magnitude(uint128 magnitude, int units,
                                                                 bool negative) {
  const auto top = static_cast<std::uint64_t>(magnitude >> 64);
  const auto bottom = static_cast<std::uint64_t>(magnitude);
  const int shift = __builtin_clzll(top);  // 0 to 63
  const std::uint64_t hi = (top << shift) | ((bottom >> 1) >> (63 - shift));
  const std::uint64_t lo = bottom << shift;
  const std::uint64_t significand = hi >> 11;  // 53 bits
  const std::uint64_t round_bit = (hi >> 10) & 1;
  const std::uint64_t sticky = ((hi & 0x3ffu) | lo) != 0 ? 1 : 0;
  const std::uint64_t up = round_bit & (sticky | (significand & 1));
  const int e = 127 - units - shift;  // the value lies in [2^e, 2^(e+1))
  const std::uint64_t sign = static_cast<std::uint64_t>(negative ? 1 : 0) << 63;
  // The implicit bit of the significand adds one to the exponent field,
  // and the carry of a rounding up past 2^53 one more.
  return tools::double_of(sign | ((static_cast<std::uint64_t>(1022 + e) << 52) + significand + up));
}
__attribute__((always_inline)) inline double to_double(const fixed_log& v) {
  const bool negative = v.value < 0;
  return double_of_magnitude(static_cast<uint128>(negated_if(v.value, v.value >> 127)), v.units,
                             negative);
}

// The fixed reduction of a positive x = 2^(field - 16383) S 2^-63 (S the
// 64-bit significand, top bit set): r 2^72 = S C_i - 2^72, exact.
__attribute__((always_inline)) inline fixed_reduced fixed_reduce(std::uint64_t significand,
                                                                 int field) {
  const unsigned i = static_cast<unsigned>(significand >> 55) & 0xffu;
  const int k = field - 16383 + (i >= static_cast<unsigned>(log_tables::halving_index) ? 1 : 0);
  const uint128 product = static_cast<uint128>(significand) * log_tables::c_units[i];
  // r 2^72 = high 2^64 + low with high 0 or -1 (|r| < 2^-8).
  const std::int64_t high = static_cast<std::int64_t>(product >> 64) - 256;
  const auto low = static_cast<std::uint64_t>(product);
  const auto mask = static_cast<std::uint64_t>(high);
  return {k, i, high < 0, (low ^ mask) - mask, 0};
}

// The fixed reduction of 1 + x for x = +-X 2^(e - 63) (X the 64-bit
// significand, top bit set), -1 < x, e >= -9. 1 + x = W 2^scale with W an
// integer below 2^128: W = X 2^9 +- 2^(72 - e) exactly for e <= 72,
// X 2^(e - 63) + 1 exactly for e < 127, X 2^64 beyond (the 1 is below
// 2^-127 of x there). W is normalised to the top bit and cut after 128
// bits; r = m c - 1 comes from it in units of 2^-112, truncated.
__attribute__((always_inline)) inline fixed_reduced fixed_reduce_one_plus(std::uint64_t significand,
                                                                          int e, bool negative_x) {
  uint128 w;
  int scale;
  if (e <= 72) {
    const uint128 one = static_cast<uint128>(1) << (72 - e);
    const uint128 xs = static_cast<uint128>(significand) << 9;
    w = negative_x ? one - xs : one + xs;
    scale = e - 72;
  } else if (e < 127) {
    w = (static_cast<uint128>(significand) << (e - 63)) + 1;
    scale = 0;
  } else {
    w = static_cast<uint128>(significand) << 64;
    scale = e - 127;
  }
  const auto top = static_cast<std::uint64_t>(w >> 64);
  const int shift =
      top != 0 ? __builtin_clzll(top) : 64 + __builtin_clzll(static_cast<std::uint64_t>(w));
  const uint128 normal = w << shift;  // m = normal 2^-127, 1 + x = m 2^(127 - shift + scale)
  const auto hi = static_cast<std::uint64_t>(normal >> 64);
  const unsigned i = static_cast<unsigned>(hi >> 55) & 0xffu;
  const int k =
      127 - shift + scale + (i >= static_cast<unsigned>(log_tables::halving_index) ? 1 : 0);
  const std::uint64_t c = log_tables::c_units[i];
  // r 2^112 = normal C 2^-24 - 2^112.
  const uint128 mc = (static_cast<uint128>(hi) * c << 40) +
                     ((static_cast<uint128>(static_cast<std::uint64_t>(normal)) * c) >> 24);
  const auto r = static_cast<int128>(mc) - (static_cast<int128>(1) << 112);
  const bool negative = r < 0;
  const uint128 magnitude = static_cast<uint128>(negated_if(r, r >> 127));
  return {k, i, negative, static_cast<std::uint64_t>(magnitude >> 40),
          static_cast<std::uint64_t>(magnitude) & ((std::uint64_t{1} << 40) - 1)};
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
  using namespace log_detail;
  std::uint64_t significand;
  int field;
  if (!positive_finite(x, significand, field)) return log_special(x);
  if (significand == std::uint64_t{1} << 63 && field == 16383) return 0;  // x = 1
  return to_long_double(fixed_sum(fixed_reduce(significand, field)));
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
    tools::stored_bits(u.hi, significand, field);  // u.hi >= 2^-64 is normal
    // ln u in fixed point, and v/u (below 2^-63) joined to its low part.
    return log_detail::to_long_double(
        log_detail::fixed_sum(log_detail::fixed_reduce(significand, field)), u.lo / u.hi);
  }
  return v.hi + v.lo;
}

namespace log_detail {

// The double log1p for |x| >= 2^-24 (bits: x's bit pattern), out of line
// so that the short paths before it save no registers for it.
__attribute__((noinline)) inline double log1p_double_fixed(double x, std::uint64_t bits) {
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  const bool negative = (bits >> 63) != 0;
  const int e = static_cast<int>(magnitude >> 52) - 1023;
  const std::uint64_t significand = ((magnitude & 0xfffffffffffffu) | (std::uint64_t{1} << 52))
                                    << 11;
  constexpr std::uint64_t bits_small_below = 0x3f60000000000001u;  // next above 2^-9
  constexpr std::uint64_t bits_small_above = 0x3f70000000000000u;  // 2^-8
  constexpr std::uint64_t bits_one = 0x3ff0000000000000u;          // 1
  constexpr std::uint64_t bits_exact_above = 0x43e0000000000000u;  // 2^63
  constexpr std::uint64_t bits_infinity = 0x7ff0000000000000u;
  // Next to 0 (-2^-9 <= x < 2^-8) r = x.
  if (magnitude < (negative ? bits_small_below : bits_small_above))
    return to_double({log1p_fixed(negative, significand, -9 - e), 134 - 9 - e});
  if (magnitude < (negative ? bits_one : bits_exact_above)) {
    // 1 + x exact in 64 bits.
    std::uint64_t one_plus_significand;
    int field;
    one_plus_of_double(bits, one_plus_significand, field);
    return to_double(fixed_sum(fixed_reduce(one_plus_significand, field)));
  }
  if (!negative && magnitude < bits_infinity)
    return to_double(fixed_sum(fixed_reduce_one_plus(significand, e, false)));
  // x <= -1, -inf, +inf and NaN: the long double logarithm's special
  // values of 1 + x.
  return static_cast<double>(log_special(1 + static_cast<long double>(x)));
}

}  // namespace log_detail

namespace log_detail {

// ln(1 + x) for 2^-54 <= |x| < 2^-24 in integer arithmetic on x's bits.
// With t = |x| = A 2^-(63 + n), A the 53-bit significand shifted to the top
// of a word and n = -(x's exponent) in [25, 54], and s = +-1 x's sign,
//
//   |ln(1 + x)| = t (1 + d),   d = -s t/2 + t^2 (1/3 - s t/4 + t^2/5) + ...,
//
// the terms left out below 2^-120. The magnitude is formed in units of
// 2^-(125 + n), W = A 2^62 + A d 2^62, in [2^124, 2^127), and rounded once
// by to_double:
// - A t/2 2^62 = A^2 2^-(2 + n): the exact square shifted, truncated;
// - the rest from p = t 2^88 = A 2^(25 - n) (exact at n = 25, truncated by
//   less than 2^-88 of t below): A t^2 (1/3 - s t/4) 2^62 from the high
//   words of p^2, of p^2 times 1/3 - s t/4 and of that times A; A t^4/5 2^62
//   beside it from the high word of p^4 and A/5.
// Each truncation is below 2^15 units of W, whose last place as a double
// is 2^72 or 2^73 units: the result is correctly rounded but where the
// exact value lies within about 2^-57 ulp of a midpoint. Below 2^-54 the
// result is x itself (the correction is below half an ulp: |x|/2 < 2^-55
// relative, and x - x^2/2 stays above x's lower neighbour also at a power
// of two), so that path needs no arithmetic at all.
inline double log1p_double_tiny(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int n = 1023 - static_cast<int>((bits >> 52) & 0x7ffu);
  const std::uint64_t a = ((bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52)) << 11;
  const uint128 square = static_cast<uint128>(a) * a;
  const uint128 half_t = square >> (2 + n);
  const std::uint64_t p = a >> (n - 25);
  const auto p_square = static_cast<std::uint64_t>((static_cast<uint128>(p) * p) >> 64);
  // 1/3 - s t/4 in units of 2^-64: 2^64/3 truncated, t/4 = p 2^-90.
  constexpr std::uint64_t third_units = 0x5555555555555555u;
  const std::uint64_t c = negative ? third_units + (p >> 26) : third_units - (p >> 26);
  // A t^2 (1/3 - s t/4) 2^62 = A (p_square c 2^-64) 2^-50, and beside it
  // A t^4/5 2^62 = (A/5) (p_square^2 2^-64) 2^-98, on a chain no longer.
  const auto p_square_c = static_cast<std::uint64_t>((static_cast<uint128>(p_square) * c) >> 64);
  const auto p_fourth =
      static_cast<std::uint64_t>((static_cast<uint128>(p_square) * p_square) >> 64);
  const std::uint64_t a_fifth = a / 5;
  const uint128 higher = ((static_cast<uint128>(a) * p_square_c) >> 50) +
                         ((static_cast<uint128>(a_fifth) * p_fourth) >> 98);
  const uint128 w = ((static_cast<uint128>(a) << 62) + higher) + (negative ? half_t : -half_t);
  return double_of_magnitude(w, 125 + n, negative);
}

}  // namespace log_detail

// ln(1 + x) in double, formed in the same fixed point and rounded once
// from it (correctly rounded but where the exact value lies within about
// 2^-75 relative of a midpoint). The argument's range is told from its
// bit pattern; no floating-point instruction runs on the finite paths.
inline double log1p(double x) {
  using namespace log_detail;
  const std::uint64_t bits = tools::bits_of(x);
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  constexpr std::uint64_t bits_rounds_to_x = 0x3c90000000000000u;  // 2^-54
  constexpr std::uint64_t bits_tiny = 0x3e70000000000000u;         // 2^-24
  // |x| < 2^-54 (zeros and subnormals included): ln(1 + x) rounds to x.
  if (magnitude < bits_rounds_to_x) return x;
  if (magnitude < bits_tiny) return log1p_double_tiny(bits);
  return log1p_double_fixed(x, bits);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
