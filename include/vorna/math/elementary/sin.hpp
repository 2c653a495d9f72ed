// The long double sine.
//
// On [0, pi/2], where the gamma kernels call it with arguments d pi for a
// distance d <= 1/2 to the nearest integer, the result is within 0.51 ulp:
//
// - x = a_j + r with a_j = j pi/64, j the integer nearest x 64/pi, and
//   |r| <= pi/128 (about 0.0245). The table holds a_j = A_hi + A_lo and
//   sin a_j = S_hi + S_lo, cos a_j = C_hi + C_lo, each pair to about
//   2^-129. x - A_hi is exact (Sterbenz: for j >= 1, x lies within a factor
//   2 of A_hi), and r = r_hi + r_lo carries the subtraction of A_lo, so the
//   reduction loses nothing even where r is tiny.
// - sin(a_j + r) = S + C r + (S (cos r - 1) + C (sin r - r)). The degree-9
//   odd Taylor polynomial gives sin r - r and the degree-8 even one
//   cos r - 1, both far below an ulp in error (see the table header).
// - y = S_hi + C_hi r_hi + rest is rounded once: the product C_hi r_hi is
//   formed exactly (two_product) and its sum with S_hi too (fast_two_sum,
//   valid since S_hi >= tan(pi/64) C_hi > |C_hi r_hi| for j >= 1), so only
//   rest is rounded before the final sum. rest is at most S r^2/2 + C r^3/6
//   + 2^-63, below 2^-11 of the result for every j, so its roundings add
//   about 0.001 ulp. For j = 0 the form is r + (sin r - r).
// - |x| < 2^-32 returns x: sin x = x - x^3/6 rounds to x there.
//
// Outside [0, pi/2], which the library's kernels never pass:
// - sin(-x) = -sin(x), so -0 gives -0;
// - NaN gives NaN and +-infinity the default NaN, as the C library does,
//   and errno is never read or written;
// - x > 1.59375 is reduced by multiples of pi/2 exactly enough to keep the
//   full accuracy (Payne and Hanek): x = m 2^e with m the 64-bit
//   significand, and x 2/pi mod 4 is m times a 256-bit window of the bits
//   of 2/pi, taken modulo 2^256 in integer arithmetic. Its top two bits are
//   the quadrant q and the remaining bits the fraction f, with error below
//   2^-190, far below f itself for every long double x; sin x is then +-sin(f pi/2) for even q and +-sin((1 - f)
//   pi/2) for odd q (the cosine), evaluated by the kernel above from the
//   unevaluated product of f with pi/2. Every finite argument takes a fixed
//   number of steps.
//
// Only +, -, *, comparisons and integer arithmetic on the bit pattern are
// used, in the order written, under the library's floating-point modes
// (64-bit x87 precision, round to nearest).
#ifndef VORNA_MATH_ELEMENTARY_SIN_HPP
#define VORNA_MATH_ELEMENTARY_SIN_HPP

#include <cstdint>
#include <cstring>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/sin_tables.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace sin_detail {

// Arguments up to this go to the kernel directly: a_32 = pi/2 plus 0.0229,
// within the polynomial's reach of pi/128 around a_32. It covers the
// kernels' largest argument, pi/2 rounded up (1/2 times the long double pi).
constexpr long double direct_limit = 1.59375L;

// Below this sin x rounds to x.
constexpr long double identity_limit = 0x1p-32L;

// Adding 1.5 * 2^63 to a t in [0, 2^62) leaves a number whose ulp is 1 and
// whose significand's low bits are t rounded to the nearest integer.
constexpr long double integer_shifter = 0x1.8p63L;

inline std::uint64_t significand_bits(long double x) {
  std::uint64_t m = 0;
  std::memcpy(&m, &x, sizeof m);
  return m;
}

inline int biased_exponent(long double x) {
  std::uint16_t se = 0;
  std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, sizeof se);
  return se & 0x7fff;
}

// sin(hi + lo) for 0 <= hi <= direct_limit and |lo| <= ulp(hi).
inline long double kernel(long double hi, long double lo) {
  if (hi < identity_limit) return hi + lo;
  const long double t = hi * sin_tables::divisions_over_pi;
  const int j = static_cast<int>(significand_bits(t + integer_shifter) & 63);
  const sin_tables::point& p = sin_tables::points[j];
  const long double r1 = hi - p.a_hi;  // exact
  const long double r2 = lo - p.a_lo;
  const extended r = two_sum(r1, r2);
  const long double rh = r.hi;
  const long double r2h = rh * rh;
  const long double* s = sin_tables::sin_taylor;
  const long double* c = sin_tables::cos_taylor;
  const long double sin_minus_r = (rh * r2h) * (s[0] + r2h * (s[1] + r2h * (s[2] + r2h * s[3])));
  const long double cos_minus_1 = r2h * (c[0] + r2h * (c[1] + r2h * (c[2] + r2h * c[3])));
  const long double rest =
      (p.sin_hi * cos_minus_1 + p.cos_hi * (sin_minus_r + r.lo)) + (p.cos_lo * rh + p.sin_lo);
  const extended cr = two_product(p.cos_hi, rh);   // C_hi r_hi, exact
  const extended lead = fast_two_sum(p.sin_hi, cr.hi);  // exact
  return lead.hi + (lead.lo + (cr.lo + rest));
}

// sin x for finite x > direct_limit, by the reduction modulo pi/2.
inline long double reduced(long double x) {
  const std::uint64_t m = significand_bits(x);
  const int e = biased_exponent(x) - 16383 - 63;  // x = m 2^e
  // The window starts at the bit of weight 2^-(e - 1): m 2^e times the
  // bits above it is a multiple of 4.
  const int b0 = sin_tables::two_over_pi_lead + e - 1;
  const unsigned long long* w = sin_tables::two_over_pi_bits + b0 / 64;
  const int shift = b0 % 64;
  auto window = [&](int k) -> std::uint64_t {
    if (shift == 0) return w[k];
    return (w[k] << shift) | (w[k + 1] >> (64 - shift));
  };
  const std::uint64_t w3 = window(0), w2 = window(1), w1 = window(2), w0 = window(3);
  // The low 256 bits of m (w3 w2 w1 w0), limbs l[3] .. l[0].
  using u128 = unsigned __int128;
  const u128 p0 = u128(m) * w0, p1 = u128(m) * w1, p2 = u128(m) * w2;
  std::uint64_t l[4];
  l[0] = static_cast<std::uint64_t>(p0);
  const u128 t1 = (p0 >> 64) + static_cast<std::uint64_t>(p1);
  l[1] = static_cast<std::uint64_t>(t1);
  const u128 t2 = (p1 >> 64) + static_cast<std::uint64_t>(p2) + (t1 >> 64);
  l[2] = static_cast<std::uint64_t>(t2);
  l[3] = static_cast<std::uint64_t>(p2 >> 64) + m * w3 + static_cast<std::uint64_t>(t2 >> 64);
  const unsigned quadrant = static_cast<unsigned>(l[3] >> 62);
  l[3] &= (std::uint64_t(1) << 62) - 1;  // the 254-bit fraction
  if (quadrant & 1) {
    // 1 - f: 2^254 minus the fraction, limb by limb with borrows.
    std::uint64_t borrow = 0;
    for (int i = 0; i < 3; ++i) {
      const std::uint64_t next = (l[i] | borrow) != 0;
      l[i] = 0 - l[i] - borrow;
      borrow = next;
    }
    l[3] = (std::uint64_t(1) << 62) - l[3] - borrow;
  }
  // The fraction as an unevaluated sum: l3 2^-62 + l2 2^-126 (exact in the
  // pair) + l1 2^-190; the last limb is below the error of the window.
  const extended f = fast_two_sum(static_cast<long double>(l[3]) * 0x1p-62L,
                                  static_cast<long double>(l[2]) * 0x1p-126L);
  const long double f_lo = f.lo + static_cast<long double>(l[1]) * 0x1p-190L;
  // Times pi/2.
  const extended a = two_product(f.hi, sin_tables::half_pi_hi);
  const long double a_lo = a.lo + (f.hi * sin_tables::half_pi_lo + f_lo * sin_tables::half_pi_hi);
  const extended y = fast_two_sum(a.hi, a_lo);
  const long double s = kernel(y.hi, y.lo);
  return quadrant & 2 ? -s : s;
}

}  // namespace sin_detail

// sin x: within 0.51 ulp on [0, pi/2]; odd; NaN for NaN and +-infinity.
inline long double sin(long double x) {
  const long double ax = x < 0 ? -x : x;
  long double s;
  if (ax < sin_detail::identity_limit) return x;  // keeps the sign of zero
  if (ax <= sin_detail::direct_limit)
    s = sin_detail::kernel(ax, 0.0L);
  else if (ax - ax == 0)  // finite
    s = sin_detail::reduced(ax);
  else
    return x - x;  // NaN: quiet NaN; infinity: the default NaN
  return x < 0 ? -s : s;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
