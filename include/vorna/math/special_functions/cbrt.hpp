// Real cube root.
//
// z = m * 2^e with m in [0.5, 1). A polynomial gives m^(1/3) to about
// 1.2e-6; writing e = 3q + r (r in -2 ... 2), the power 2^q is applied
// exactly and 2^(r/3) comes from a table. Halley's iteration then refines
// the guess in long double. A long double result takes the exact residual
// of a 21-bit guess and the series of (1 + d)^(1/3) instead (cbrt_extended).
//
// The double road takes the split from the argument's bits instead: the
// exponent, and m as a double, are read in integer registers, and what the
// x87 unit needs (m, |x| and the scale) arrives as doubles, so no long
// double goes through memory on the way (see cbrt_of_double). Its result
// is the long double kernel's, bit for bit, rounded back without checks:
// the cube root of a finite non-zero double lies between about 1.7e-108
// and 5.6e102, so it can neither overflow nor underflow in double.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/policies/tolerance.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/rational.hpp"

namespace vorna {
namespace math {

namespace detail {

// The policy whose only purpose is the iteration's tolerance: every error
// kind reported through errno, and a precision request of 24 bits.
using cbrt_tolerance_policy =
    policies::policy<policies::domain_error<policies::errno_and_fallback>,
                     policies::pole_error<policies::errno_and_fallback>,
                     policies::overflow_error<policies::errno_and_fallback>,
                     policies::underflow_error<policies::errno_and_fallback>,
                     policies::denorm_error<policies::errno_and_fallback>,
                     policies::evaluation_error<policies::errno_and_fallback>,
                     policies::rounding_error<policies::errno_and_fallback>, policies::digits2<24>>;

// First guess for m^(1/3) on [0.5, 1), relative error about 1.2e-6. The
// coefficients are doubles, widened exactly where they meet a long double.
inline constexpr double cbrt_guess[] = {
    0.37568269008611815, 1.3304968705558025,  -1.4897101632445036,
    1.2875573098219835,  -0.6398703759826468, 0.13584489959258636,
};
// 2^(r/3) for r = -2 ... 2, as doubles.
inline constexpr double cbrt_correction[] = {
    0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732, 1.5874010519681996,
};

// Halley's step g <- g (g^3 + 2z) / (2g^3 + z) maps a relative error d of
// g to about d^3. The first guess is within 1.2e-6 (after the exact
// scaling and one rounded product), so the first step leaves an error near
// 1e-18 and the second step's factor differs from 1 by a few units of
// long double rounding, far below 2^-23: the loop ends after at most two
// steps (one when the guess is already within 2^-23) for every finite
// non-zero argument. Nothing in it overflows or underflows: z comes from
// a double, so g^3 and 2g^3 + z stay within a small factor of z, between
// about 2^-1075 and 2^1026, far inside the long double range.
template <class T>
inline T cbrt_refined(T guess, T z) {
  const T eps = policies::get_epsilon<T, cbrt_tolerance_policy>();
  T diff;
  do {
    const T g3 = guess * (guess * guess);
    diff = ((g3 + z) + z) / ((g3 + g3) + z);
    guess = guess * diff;
  } while (std::fabs(1 - diff) > eps);
  return guess;
}

template <class T, class Policy>
T cbrt_imp(T z, const Policy& pol) {
  if (math::isinf(z)) return z;
  if (z == 0) return z;
  // With infinities and zeros gone, only a NaN is left to refuse.
  if (math::isnan(z))
    return policies::raise_domain_error<T>(
        "vorna::math::cbrt<%1%>(%1%)", "Argument to function must be finite but got %1%.", z, pol);

  int sign = 1;
  if (z < 0) {
    z = -z;
    sign = -sign;
  }

  int e;
  const T m = routines::frexp(z, &e);
  T guess = tools::evaluate_polynomial(cbrt_guess, m);

  // e = 3q + r with both truncated toward zero, so r has the sign of e.
  const int q = e / 3;
  if (std::abs(q) < 64) {
    // 2^|q| as an exact 64-bit integer; the product or quotient is exact.
    if (q > 0)
      guess = static_cast<T>(1ULL << q) * guess;
    else
      guess = guess / static_cast<T>(1ULL << -q);
  } else {
    guess = routines::ldexp(guess, q);
  }
  const int r = e % 3;
  guess = static_cast<T>(cbrt_correction[r + 2]) * guess;

  return static_cast<T>(sign) * cbrt_refined(guess, z);
}

// 2^k for -1022 <= k <= 1023 as a double, from its bit pattern: eight
// bytes the processor forwards from the store to the load.
inline double power_of_two_double(int k) {
  const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
  double p;
  std::memcpy(&p, &bits, sizeof p);
  return p;
}

// The cube root for a long double result, within about 0.5 ulp (2^-75
// relative beyond the final rounding). Halley's iteration alone ends a few
// roundings of long double away from the root: each of its products and
// its quotient rounds, and its last step's result is one more rounded
// product, up to about 3 ulps in all. Here the argument is first brought
// to y = m 2^r in [1/8, 4) (z = y 2^(3q), exact), so that nothing can
// overflow or underflow on the way. The first guess (within 1.2e-6) is cut
// to its leading 21 bits, g; then g^3 has at most 63 bits and is exact, and
// so is the residual y - g^3 (the two agree to about 17 bits). With
// d = (y - g^3) / g^3, below 2^-17 in magnitude and rounded once,
//
//   cbrt(y) = g (1 + d)^(1/3) = g + g (d/3 - d^2/9 + 5d^3/81 - 10d^4/243),
//
// the next term (22/729 d^5) below 2^-90. The bracket's roundings are
// those of terms below 2^-17 of the result, and the last sum rounds once.
// The root of y times 2^q is the root of z, a normal long double for every
// finite non-zero z (between 2^-5482 and 2^5462), so the scaling is exact.
template <class T, class Policy>
T cbrt_extended(T z, const Policy& pol) {
  if (math::isinf(z)) return z;
  if (z == 0) return z;
  if (math::isnan(z))
    return policies::raise_domain_error<T>(
        "vorna::math::cbrt<%1%>(%1%)", "Argument to function must be finite but got %1%.", z, pol);
  const bool negative = z < 0;
  if (negative) z = -z;

  // z = m 2^e, m in [0.5, 1); e = 3q + r with both truncated toward zero,
  // so r has the sign of e; y = m 2^r. Where 2^-e and 2^-3q are normal
  // doubles, m and y are z times them, exact, with e read from the
  // exponent field alone: rebuilding m as a long double in memory (frexp)
  // writes it in two pieces and reads it back whole, which the processor
  // cannot forward. Elsewhere (z below 2^-1021 or above 2^1021) frexp.
  std::uint16_t high;
  std::memcpy(&high, reinterpret_cast<const unsigned char*>(&z) + 8, sizeof high);
  int e = static_cast<int>(high & 0x7fff) - 16382;
  T m, y;
  int q, r;
  if (e > -1022 && e < 1022) {
    q = e / 3;
    r = e % 3;
    m = z * static_cast<T>(power_of_two_double(-e));
    y = z * static_cast<T>(power_of_two_double(-3 * q));
  } else {
    m = routines::frexp(z, &e);
    q = e / 3;
    r = e % 3;
    static constexpr double power_of_two[] = {0.25, 0.5, 1.0, 2.0, 4.0};
    y = m * static_cast<T>(power_of_two[r + 2]);
  }
  const T guess =
      static_cast<T>(cbrt_correction[r + 2]) * tools::evaluate_polynomial(cbrt_guess, m);
  // The leading 21 bits (Veltkamp's split with 2^43 + 1).
  constexpr T splitter = 0x1.00000000008p+43L;
  const T c = guess * splitter;
  const T g = c - (c - guess);
  const T g3 = g * (g * g);
  const T d = (y - g3) / g3;
  // The coefficients as doubles, memory operands: 1/3 rounded to a double
  // moves the bracket, below 2^-17 of the root, by 2^-71 of it.
  static constexpr double c1 = 1.0 / 3, c2 = -1.0 / 9, c3 = 5.0 / 81, c4 = -10.0 / 243;
  T root = g + g * (d * (c1 + d * (c2 + d * (c3 + d * c4))));

  // 2^q as a double where it is one (every z between 2^-3068 and 2^3070).
  if (q >= -1022 && q <= 1023) {
    root = root * static_cast<T>(power_of_two_double(q));
  } else {
    root = routines::ldexp(root, q);
  }
  return negative ? -root : root;
}

// cbrt_extended for a long double argument, told apart by its bits as the
// caller passed it in memory, where the tests of cbrt_extended compare the
// value with 80-bit constants on the x87 unit and read its exponent back
// from a store of the register: a normal argument between 2^-2044 and
// 2^2043 in magnitude (the double subnormals widened among them) takes the
// same values through the same operations here (m and y, exact, from one
// or two exact scalings),
// the sign put back with the scale 2^q (a negative scale rounds the
// product as the negation of the positive one), so the results are
// cbrt_extended's; every other argument (zeros, subnormals, the far
// binades, infinities, NaNs and the encodings that are no numbers) is
// handed to cbrt_extended itself.
template <class Policy>
long double cbrt_of_long_double(long double x, const Policy& pol) {
  std::uint64_t significand;
  int sign_exponent;
  tools::stored_bits(x, significand, sign_exponent);
  const int e = (sign_exponent & 0x7fff) - 16382;
  const long double z = tools::widened_on_x87(x);
  if (!(e > -2044 && e < 2044 && (significand >> 63) != 0)) return detail::cbrt_extended(z, pol);
  const long double a = std::fabs(z);
  const int q = e / 3;
  const int r = e % 3;
  long double m, y;
  if (e > -1022 && e < 1022) {
    m = a * static_cast<long double>(power_of_two_double(-e));
    y = a * static_cast<long double>(power_of_two_double(-3 * q));
  } else {
    // 2^-e and 2^-3q as two normal doubles each; every product is exact.
    m = (a * static_cast<long double>(power_of_two_double(-(e / 2)))) *
        static_cast<long double>(power_of_two_double(e / 2 - e));
    y = (a * static_cast<long double>(power_of_two_double(-(3 * q / 2)))) *
        static_cast<long double>(power_of_two_double(3 * q / 2 - 3 * q));
  }
  const long double guess =
      static_cast<long double>(cbrt_correction[r + 2]) * tools::evaluate_polynomial(cbrt_guess, m);
  constexpr long double splitter = 0x1.00000000008p+43L;
  const long double c = guess * splitter;
  const long double g = c - (c - guess);
  const long double g3 = g * (g * g);
  const long double d = (y - g3) / g3;
  static constexpr double c1 = 1.0 / 3, c2 = -1.0 / 9, c3 = 5.0 / 81, c4 = -10.0 / 243;
  const long double root = g + g * (d * (c1 + d * (c2 + d * (c3 + d * c4))));
  // +-2^q, the sign bit of the argument on it.
  const std::uint64_t scale_bits = (static_cast<std::uint64_t>(q + 1023) << 52) |
                                   (static_cast<std::uint64_t>(sign_exponent >> 15) << 63);
  double scale;
  std::memcpy(&scale, &scale_bits, sizeof scale);
  return root * static_cast<long double>(scale);
}

// The double road of cbrt_imp, on the argument's bits. Where the long
// double kernel stores its argument in ten bytes and reads the sign and
// exponent back in pieces (a load the processor cannot serve from the
// pending store, so it waits for the store to complete), and builds m as
// a long double in memory again, here the bits come from the SSE register
// in one move and every value the x87 unit loads is a double: one 8-byte
// store and load each, which the processor forwards.
//
// The same values meet the same operations, so every result is the kernel's:
// - |x| widened is the kernel's z, and the double m built from its bits
//   (the subnormals normalised first) is frexp's m, which has at most 53
//   significant bits; e is frexp's exponent.
// - The kernel scales the guess by 2^q exactly and then rounds one product
//   with c = 2^(r/3). Here the guess is multiplied once by c 2^q, a double
//   made by adding q to the exponent field of c (c 2^q lies between about
//   2^-358 and 2^342, so it is exact and normal): the exact product is the
//   same number, and scaling by 2^q commutes with rounding to 64 bits where
//   nothing overflows or underflows, as nothing does here.
// - The sign is put back by a negation, which is the product with -1.
// Only integer instructions, moves of the argument's bits and x87
// arithmetic run here, as the guard of the x87 control word requires: the
// tests of the argument are integer compares on its bits.
template <class Policy>
inline double cbrt_of_double(double x, const Policy& pol) {
  constexpr std::uint64_t sign_bit = 0x8000000000000000ULL;
  constexpr std::uint64_t infinity_bits = 0x7ff0000000000000ULL;
  constexpr std::uint64_t fraction_mask = 0x000fffffffffffffULL;
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  const std::uint64_t magnitude = b & ~sign_bit;
  // Zeros and infinities are their own cube roots.
  if (magnitude == 0 || magnitude == infinity_bits) return x;
  if (magnitude > infinity_bits)
    return static_cast<double>(policies::raise_domain_error<long double>(
        "vorna::math::cbrt<%1%>(%1%)", "Argument to function must be finite but got %1%.",
        tools::widened_on_x87(x), pol));

  int field = static_cast<int>(magnitude >> 52);
  std::uint64_t fraction = magnitude & fraction_mask;
  if (field == 0) {
    // A subnormal: its leading bit moved to the hidden bit's place (bit 52).
    const int shift = __builtin_clzll(fraction) - 11;
    fraction = (fraction << shift) & fraction_mask;
    field = 1 - shift;
  }
  const int e = field - 1022;
  const std::uint64_t m_bits = (std::uint64_t(1022) << 52) | fraction;
  double m;
  std::memcpy(&m, &m_bits, sizeof m);
  long double guess = tools::evaluate_polynomial(cbrt_guess, tools::widened_on_x87(m));

  // e = 3q + r with both truncated toward zero, so r has the sign of e.
  const int q = e / 3;
  const int r = e % 3;
  std::uint64_t scale_bits;
  std::memcpy(&scale_bits, &cbrt_correction[r + 2], sizeof scale_bits);
  scale_bits += static_cast<std::uint64_t>(static_cast<std::int64_t>(q)) << 52;
  double scale;
  std::memcpy(&scale, &scale_bits, sizeof scale);
  guess = guess * tools::widened_on_x87(scale);

  double abs_x;
  std::memcpy(&abs_x, &magnitude, sizeof abs_x);
  const long double root = cbrt_refined(guess, tools::widened_on_x87(abs_x));
  return static_cast<double>((b & sign_bit) ? -root : root);
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type cbrt(T z, const Policy& pol) {
  using result_type = typename tools::promote_args<T>::type;
  if constexpr (std::is_same<T, double>::value)
    return detail::cbrt_of_double(z, pol);
  else if constexpr (std::is_same<T, long double>::value)
    return detail::cbrt_of_long_double(z, pol);
  else
    return static_cast<result_type>(detail::cbrt_extended(tools::widened_on_x87(z), pol));
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/cbrtf.hpp"

#endif
