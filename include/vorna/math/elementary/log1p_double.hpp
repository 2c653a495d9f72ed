// ln(1 + x) in double, the routine of vorna_log1p: formed in the fixed point
// of log_reduction.hpp and rounded once, in integer arithmetic to 53 bits,
// the double assembled from bits. 1 + x is formed from x's bits (exact in
// 64 bits for -1 < x < 2^63, cut after 128 bits beyond), and r = x next to
// 0; the result is correctly rounded but where the exact value lies within
// about 2^-75 relative of a midpoint, and no floating-point instruction runs
// on the finite paths. Below |x| = 2^-24 it takes
// x (1 - x/2 + x^2/3 - x^3/4 + x^4/5) in the same integer arithmetic on x's
// bits, and x itself below 2^-54.
#ifndef VORNA_MATH_ELEMENTARY_LOG1P_DOUBLE_HPP
#define VORNA_MATH_ELEMENTARY_LOG1P_DOUBLE_HPP

#include <cstdint>

#include "vorna/math/elementary/log_reduction.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_detail {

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
