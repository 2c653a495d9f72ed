// ln x as an unevaluated sum hi + lo, to about 2^-87 relative: the
// logarithm the power function needs, x^y = e^(y ln x), where an error d in
// ln x becomes an error |y ln x| d in x^y.
//
// The reduction is log's (log.hpp): x = 2^e m, and with the table entry i
// of m's leading fraction bits,
//
//   ln x = k ln 2 + t_i + log1p(r),   r = m c_i - 1 exact, |r| <= 2^-8.
//
// log1p(r) = r - r^2/2 + r^3/3 + r^4 (-1/4 + r P(r)), P a degree-5 fit
// (r^5 P within 2^-88.4 |r|). Rounded, r^2/2 would be off by up to 2^-73 |r|
// and r^3/3 by 2^-81 |r|, so r^2, r^3 and r^3/3 are formed as exact
// products (hi + lo); from r^4 on plain long double arithmetic is far
// enough below 2^-87. k ln 2 + t_i carries about 103 bits, its leading part
// k ln2_hi + t_hi exact. hi + lo is within about 2^-87 relative.
//
// The exact products: the x87 unit rounds each (the hi parts), and the
// remainders come from the integer form of r, whose 64-bit significand
// multiplies exactly into 128 bits; rounding that integer as the x87 unit
// does leaves the remainder, converted exactly. This takes far fewer
// dependent x87 operations and live 80-bit values than Dekker's splitting,
// and the pairs are the same, since an exact product has one.
//
// Only +, -, *, / in a fixed order, integer operations on the bit patterns
// and the constant tables of log_tables.hpp and log_extended_tables.hpp;
// errno is never read or written. The routine assumes round to nearest at
// 64-bit precision.
#ifndef VORNA_MATH_ELEMENTARY_LOG_EXTENDED_HPP
#define VORNA_MATH_ELEMENTARY_LOG_EXTENDED_HPP

#include <cstdint>
#include <cstring>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_extended_tables.hpp"
#include "vorna/math/elementary/log_reduction.hpp"
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/barriers.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_extended_detail {

// The long double nearest 1/3 is T 2^-65 with a 64-bit integer T.
constexpr std::uint64_t third_significand =
    static_cast<std::uint64_t>(log_tables::third_hi * 0x1p65) +
    static_cast<std::uint64_t>(log_tables::third_hi_rest * 0x1p65);
static_assert(static_cast<long double>(third_significand) * 0x1p-65L ==
                  static_cast<long double>(log_tables::third_hi) + log_tables::third_hi_rest,
              "1/3 to 64 bits is T 2^-65 for an integer T");

// The exact product A B of two 64-bit significands (A, B in [2^63, 2^64))
// as h 2^s + d: h the product rounded to 64 bits, to nearest with ties to
// even, as the x87 multiplication rounds it (h in [2^63, 2^64)), and the
// remainder d, |d| <= 2^63. d is held as a 64-bit two's complement number,
// which is exact but for d = +2^63 (a tie kept down at s = 64): that reads
// as -2^63, and negated says to take it with the other sign.
//
// Everything is computed without branches: the binade of the product, the
// rounding direction and the sign of r are as good as random in the
// power's arguments, and a mispredicted branch costs more than the
// arithmetic.
struct rounded_product {
  std::uint64_t h;
  int s;
  std::int64_t d;
  std::uint64_t negated;  // 0 or 1
};

inline rounded_product round_product(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  const std::uint64_t top = static_cast<std::uint64_t>(p >> 64);
  const std::uint64_t low = static_cast<std::uint64_t>(p);
  const std::uint64_t wide = top >> 63;  // 1: p >= 2^127 and s = 64; 0: s = 63
  const std::uint64_t narrow = wide ^ 1;
  const std::uint64_t h = (top << narrow) | ((low >> 63) & narrow);
  const std::uint64_t rest = low & (~std::uint64_t(0) >> narrow);
  const std::uint64_t half = std::uint64_t(1) << (62 + wide);
  const std::uint64_t up = static_cast<std::uint64_t>(rest > half) |
                           (static_cast<std::uint64_t>(rest == half) & (h & 1));
  // d = rest - 2^s when rounding up, rest otherwise: modulo 2^64 that is
  // rest - 2^63 at s = 63 and rest at s = 64.
  const std::uint64_t wrapped = rest - ((up & narrow) << 63);
  // h + 1 = 2^64 carries into the next binade, 2^63 at s + 1.
  const std::uint64_t sum = h + up;
  const std::uint64_t carry = static_cast<std::uint64_t>(sum == 0);
  const std::uint64_t negated =
      (up ^ 1) & static_cast<std::uint64_t>(rest == (std::uint64_t(1) << 63));
  return {sum | (carry << 63), 63 + static_cast<int>(wide + carry),
          static_cast<std::int64_t>(wrapped), negated};
}

// d 2^e exactly, with the sign flipped where negative is 1: the power of
// two from the table (a store of its bit pattern and a reload would stall).
// e lies in [-344, -142]: |r| = R 2^q with q in [-135, -71] gives the scales
// 2^(2q), 2^(3q + s) and 2^(3q + s + s' - 65) for s, s' in {63, 64}.
static_assert(log_extended_tables::first_power == 142 && log_extended_tables::last_power == 344,
              "the table covers the remainders' scales");
inline long double scaled(std::int64_t d, int e, std::uint64_t negative) {
  return static_cast<long double>(d) *
         log_extended_tables::powers_of_two[negative][-e - log_extended_tables::first_power];
}

// The second parts of r^2, r^3 = r rr_hi and r3_hi/3 as exact products,
// with rr_hi, r3_hi and r3_hi * third the x87 unit's rounded products.
struct cube_remainders {
  long double rr_lo, r3_lo, c3_lo;
};

// From the integer form of r = m c - 1 = (M C - 2^72) 2^-72, M the
// significand of x and C = 2^9 c: the three products are formed on the
// 64-bit significands, whose 128-bit products are exact, instead of by
// Dekker's splitting, which takes about 30 dependent x87 operations and
// more live values than the x87 unit holds. The results are the same: an
// exact product has one rounded value and one remainder.
inline cube_remainders cube_remainders_of(std::uint64_t significand, const double* c) {
  // c in [1/2, 1], a multiple of 2^-9, read as an integer. The barrier
  // hides that this is the double the reduction loads, so that the compiler
  // reads it twice (an x87 operand and an integer) instead of moving it
  // through an SSE register.
  tools::barrier::value(c);
  std::uint64_t c_bits;
  std::memcpy(&c_bits, c, sizeof c_bits);
  const int c_exponent = static_cast<int>((c_bits >> 52) & 0x7ff) - 1023;
  const std::uint64_t c_int =
      ((c_bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52)) >> (43 - c_exponent);
  const __int128 big_r =
      static_cast<__int128>(static_cast<unsigned __int128>(significand) * c_int) -
      (static_cast<__int128>(1) << 72);
  // |big_r| <= 2^64 (|r| <= 2^-8), by its sign mask.
  const unsigned __int128 sign_mask = static_cast<unsigned __int128>(big_r >> 127);
  const unsigned __int128 magnitude =
      (static_cast<unsigned __int128>(big_r) ^ sign_mask) - sign_mask;
  const std::uint64_t negative = static_cast<std::uint64_t>(sign_mask) & 1;
  const std::uint64_t above = static_cast<std::uint64_t>(magnitude >> 64);  // 1 only for |r| = 2^-8
  const std::uint64_t below = static_cast<std::uint64_t>(magnitude);
  // |r| = R 2^q with R in [2^63, 2^64); magnitudes 0 and 2^64 both give
  // R = 2^63 (for r = 0 every product is then exact, and every remainder +0).
  const std::uint64_t m = below != 0 ? below : std::uint64_t(1) << 63;
  const int shift = __builtin_clzll(m);
  const std::uint64_t big_rn = m << shift;
  const int q = -72 - shift + static_cast<int>(above);
  const rounded_product rr = round_product(big_rn, big_rn);           // r^2 = (h 2^s + d) 2^(2q)
  const rounded_product r3 = round_product(big_rn, rr.h);             // r rr_hi
  const rounded_product c3 = round_product(r3.h, third_significand);  // r3_hi/3, third = T 2^-65
  const int e_rr = 2 * q;
  const int e_r3 = 3 * q + rr.s;
  const int e_c3 = e_r3 + r3.s - 65;
  return {scaled(rr.d, e_rr, rr.negated), scaled(r3.d, e_r3, negative ^ r3.negated),
          scaled(c3.d, e_c3, negative ^ c3.negated)};
}

}  // namespace log_extended_detail

// ln x = hi + lo with |lo| <= ulp(hi)/2, within about 2^-87 |ln x|, for
// x > 0; other x give {log(x), 0}.
inline extended log_extended(long double x) {
  using namespace log_tables;
  std::uint64_t significand;
  int field;
  if (!log_detail::positive_finite(x, significand, field)) return {log_detail::log_special(x), 0};
  const log_detail::reduced v = log_detail::reduce(significand, field);
  const long double r = v.r;
  const log_extended_detail::cube_remainders e =
      log_extended_detail::cube_remainders_of(significand, &v.t->c);
  // log1p(r) = r - r^2/2 + r^3/3 + r^4 (-1/4 + r P(r)).
  const extended rr = {r * r, e.rr_lo};
  extended r3 = {r * rr.hi, e.r3_lo};
  r3.lo = r3.lo + r * rr.lo;
  const long double third = static_cast<long double>(third_hi) + third_hi_rest;  // exact
  extended c3 = {r3.hi * third, e.c3_lo};
  c3.lo = c3.lo + (r3.hi * third_lo + r3.lo * third);
  const long double p0 = static_cast<long double>(p[0]) + p0_rest;  // exact
  const long double pr = p0 + r * (p[1] + r * (p[2] + r * (p[3] + r * (p[4] + r * p[5]))));
  const long double tail = (rr.hi * rr.hi) * (-0.25L + r * pr);
  const extended a = fast_two_sum(r, -0.5L * rr.hi);
  const extended b = fast_two_sum(a.hi, c3.hi);
  const long double p_lo = (a.lo + b.lo) + ((-0.5L * rr.lo + c3.lo) + tail);
  // k ln 2 + t + log1p(r).
  const long double h = v.k * ln2_hi + v.t->t_hi;
  const extended s = fast_two_sum(h, b.hi);
  const long double lo = s.lo + (((v.k * ln2_lo) + v.t->t_lo) + p_lo);
  return fast_two_sum(s.hi, lo);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
