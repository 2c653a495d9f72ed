// The reduction and the fixed point that the library's logarithms share:
// ln x (log.hpp), ln(1 + x) in long double (log1p.hpp) and in double
// (log1p_double.hpp), and ln x as an unevaluated sum for the power function
// (log_extended.hpp).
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
// products, and their sum is the representable r (reduce, for the x87 forms
// of ln(1 + x) near 0 and of the power function's logarithm). ln 2 =
// ln2_hi + ln2_lo and t_i = t_hi + t_lo carry about 103 bits, the hi parts
// multiples of 2^-48, so k ln2_hi + t_hi is exact. All constants are doubles
// (64-bit values as exact pairs of them): 80-bit loads cost several times
// more.
//
// The fixed point, for ln x and both ln(1 + x): r 2^72 = S C_i - 2^72 (S the
// 64-bit significand, C_i = 2^9 c_i) is one 64 x 64-bit product;
// log1p(r) = r - r^2/2 + r^3 G(r), G a degree-6 fit of
// (log1p(r) - r + r^2/2)/r^3 with coefficients in units of 2^-63 (error
// 2^-63.9), evaluated with the high words of 128-bit products, and r^2 and
// r^3 from the products of r's magnitude. Off the intervals next to 1,
// k ln 2 + t_i (128-bit values in units of 2^-112) is added and the sum
// kept in units of 2^-112; next to 1, log1p(r) alone in units that follow
// |r|. The sum is within about 2^-76 relative of ln x and is rounded once:
// to long double by converting its high word and the next 63 bits exactly
// and adding them in x87 arithmetic (which rounds the exact sum to 64
// bits); the double ln(1 + x) rounds it in integer arithmetic instead.
//
// Everything uses only +, -, *, / in a fixed order, integer operations on
// the bit pattern and constant tables (log_tables.hpp, generated with
// MPFR); errno is never read or written. The routines assume round to
// nearest at 64-bit precision.
#ifndef VORNA_MATH_ELEMENTARY_LOG_REDUCTION_HPP
#define VORNA_MATH_ELEMENTARY_LOG_REDUCTION_HPP

#include <cstdint>
#include <limits>

#include "vorna/math/elementary/fixed_point.hpp"
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/bits.hpp"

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

}  // namespace log_detail

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
