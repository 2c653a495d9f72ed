// The long double sine.
//
// On [0, pi/2], where the gamma kernels call it with arguments d pi for a
// distance d <= 1/2 to the nearest integer, the result is within 0.51 ulp:
//
// - x = a_j + r with a_j = j pi/64, j the integer nearest x 64/pi, and
//   |r| <= pi/128 (about 0.0245). The step pi/64 is split into step_hi, of
//   58 bits, and step_lo: r1 = x - j step_hi is exact (the product has at
//   most 64 bits; Sterbenz: for j >= 1, x lies within a factor 2 of it) and
//   needs no table, and r2 = -j step_lo (plus the second part of the
//   argument, for the reduction below) is below 2^-59, so the reduction
//   loses nothing even where r1 is tiny. The table holds sin a_j = S and
//   cos a_j = C, each as a 64-bit part (S_hi, C_hi) and the rest, together
//   to about 2^-118.
// - sin(a_j + r) = S + C r + (S (cos r - 1) + C (sin r - r)). The degree-9
//   odd Taylor polynomial gives sin r - r and the degree-8 even one
//   cos r - 1, both far below an ulp in error (see the table header); they
//   are evaluated at r1, and r2 enters through (C - S r1) r2 and
//   C r2 (cos r1 - 1).
// - y = S_hi + C_hi r1 + rest is rounded once: the product C_hi r1 is
//   formed as an exact leading part plus a tail below 2^-31 of it, the sum
//   of that part with S_hi exactly (fast_two_sum, valid since S_hi >=
//   tan(pi/64) C_hi > |C_hi r1| for j >= 1), so only the tail and rest
//   are rounded before the final sum. rest is at most S r^2/2 + C r^3/6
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
//   2^-190, far below f itself for every long double x; sin x is then
//   +-sin(f pi/2) for even q and +-sin((1 - f) pi/2) for odd q (the
//   cosine), evaluated by the kernel above from the unevaluated product of
//   f with pi/2. Every finite argument takes a fixed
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
#include "vorna/math/elementary/nearest_integer.hpp"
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

// Hands back x unchanged after making the compiler compute it here, on the
// x87 register stack: it orders the evaluation so that fewer values are
// alive at once and none spills to memory in 80 bits.
inline long double computed_here(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

// The same table row, through a pointer the compiler cannot see through:
// its entries are read again, as memory operands, rather than kept alive
// (or spilled in 80 bits) from their first use.
inline const sin_tables::point* reread(const sin_tables::point* p) {
  __asm__("" : "+r"(p));
  return p;
}

// sin(hi + lo) for 0 <= hi <= direct_limit and |lo| <= ulp(hi).
//
// The table's low parts and the higher Taylor coefficients are doubles, and
// few values are alive at once: the x87 unit takes a double straight from
// memory, while each 80-bit load or spill costs many cycles on some
// processors.
// Inlined: its one caller would otherwise pass both parts through memory
// in 80 bits.
__attribute__((always_inline)) inline long double kernel(long double hi, long double lo) {
  if (hi < identity_limit) return hi + lo;
  // The nearest point, j the integer nearest hi 64/pi, as a long double
  // and an int, on the x87 unit; 64/pi rounded to a double only moves the
  // choice where hi is within 2^-50 of a midpoint, and either neighbour
  // serves.
  const long double shifted = hi * sin_tables::divisions_over_pi + integer_shifter;
  const long double jd = shifted - integer_shifter;
  const sin_tables::point& p = sin_tables::points[shifted_integer(shifted)];
  // r = r1 + r2 = hi + lo - j pi/64: r1 = hi - j step_hi is exact (the
  // product has at most 64 bits, and for j >= 1 hi is within a factor 2 of
  // it), and it does not wait for the table. r2 = lo - j step_lo is below
  // 2^-59. The polynomials take r1 alone, and r2 enters through
  // cos(a_j + r1) r2 ~ (C - S r1) r2 + C r2 (cos r1 - 1), the last term
  // through the factor of cos r1 - 1 below; the terms left out are below
  // 2^-76 of the result. The sum is y = lead + (small + rest): lead exact,
  // small and rest below 2^-11 of it.
  const long double r1 = hi - jd * sin_tables::step_hi;
  const long double r2 = lo - jd * sin_tables::step_lo;
  // First what does not wait for the polynomials. C_hi r1 = lead_product +
  // product_tail: with r1 split into halves of 32 bits, cos_hi32 times the
  // upper half is exact, and the two other products, below 2^-31 of it,
  // are rounded far below the result's ulp.
  const long double sin_hi = static_cast<long double>(p.sin_hi32) + p.sin_lo32;  // exact
  const extended rs = split(r1);
  const long double lead_product = p.cos_hi32 * rs.hi;  // exact
  const long double product_tail = p.cos_hi32 * rs.lo + p.cos_lo32 * r1;
  const extended lead = fast_two_sum(sin_hi, lead_product);                      // exact
  const long double cos_hi = static_cast<long double>(p.cos_hi32) + p.cos_lo32;  // exact
  const long double small = computed_here(
      lead.lo + (product_tail + ((cos_hi - sin_hi * r1) * r2 + (r1 * p.cos_lo + p.sin_lo))));
  // Then the polynomials, in Estrin's form, each multiplied by its factor,
  // (S + C r2) r^2 or C r^3, while its own pieces are formed.
  const long double rr = r1 * r1;
  const long double rr2 = rr * rr;
  const double* s = sin_tables::sin_taylor;
  const double* c = sin_tables::cos_taylor;
  const sin_tables::point* q = reread(&p);
  const long double cos_factor =
      ((static_cast<long double>(q->sin_hi32) + q->sin_lo32) + q->cos_hi32 * r2) * rr;
  const long double sin_factor = (static_cast<long double>(q->cos_hi32) + q->cos_lo32) * (r1 * rr);
  const long double rest =
      cos_factor * ((c[0] + rr * c[1]) + rr2 * (c[2] + rr * c[3])) +
      sin_factor * ((sin_tables::sin_s0 + rr * s[0]) + rr2 * (s[1] + rr * s[2]));
  return lead.hi + (small + rest);
}

// x modulo pi/2 for finite x > direct_limit: sin x = sin(y) with y the
// unevaluated sum hi + lo in [0, pi/2], negated when `negative`.
struct reduced_argument {
  extended y;
  bool negative;
};

inline reduced_argument reduce(long double x) {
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
  return {fast_two_sum(a.hi, a_lo), (quadrant & 2) != 0};
}

}  // namespace sin_detail

// sin x: within 0.51 ulp on [0, pi/2]; odd; NaN for NaN and +-infinity.
inline long double sin(long double x) {
  const long double ax = __builtin_fabsl(x);      // one instruction, not a compare and a move
  if (ax < sin_detail::identity_limit) return x;  // keeps the sign of zero
  extended y = {ax, 0.0L};
  bool negative = x < 0;
  if (!(ax <= sin_detail::direct_limit)) {
    if (ax - ax != 0) return x - x;  // NaN: quiet NaN; infinity: the default NaN
    const sin_detail::reduced_argument r = sin_detail::reduce(ax);
    y = r.y;
    negative = negative != r.negative;
  }
  const long double s = sin_detail::kernel(y.hi, y.lo);
  return negative ? -s : s;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
