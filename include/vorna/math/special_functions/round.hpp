// Rounding to integral values: to nearest with halfway cases away from zero
// (round, lround, llround) and toward zero (trunc, itrunc).
//
// Every value that cannot be rounded into its target (infinities and NaN
// for the floating results, out-of-range values for the integer ones) is a
// rounding error: ERANGE, and the target's largest value for a positive
// argument or its most negative value otherwise.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include <cstdint>
#include <type_traits>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {

namespace detail {

// Bit-level forms for double. Every double below 2^52 in magnitude with
// unbiased exponent e >= 0 has its 52 - e lowest significand bits as the
// fraction; masking them off truncates, and adding half of the integer
// unit first (the bit just below the units place) rounds half away from
// zero, the carry running into the exponent when the significand
// overflows. Both are exact, so they give the same values as floor and
// ceiling would, and need neither a library call nor a conversion to an
// integer and back.
constexpr std::uint64_t double_sign_bit = 0x8000000000000000ULL;
constexpr std::uint64_t double_fraction_bits = 0x000fffffffffffffULL;
constexpr std::uint64_t double_half_unit = 0x0008000000000000ULL;
constexpr std::uint64_t double_one = 0x3ff0000000000000ULL;

using tools::bits_of;
using tools::double_of;
// The unbiased binary exponent: 0 for [1, 2), 1024 for infinities and NaN,
// -1023 for zeros and subnormals.
inline int unbiased_exponent(std::uint64_t b) { return static_cast<int>((b >> 52) & 0x7ff) - 1023; }

// Halfway cases round away from zero, and everything in (-0.5, 0.5) gives
// +0. On the bits: |x| < 0.5 gives +0, [0.5, 1) gives +-1, [1, 2^52) adds
// the half unit and truncates, and from 2^52 on every double is an integer
// already. The sum stays within the exact bits, where x + 0.5 would not:
// 0.49999999999999994 + 0.5 rounds up to 1.
//
// The false tag of round and trunc says that the argument is not of an
// integer type, which would need no rounding; every type here is floating,
// so the tag selects nothing else.
template <class Policy>
inline double round(const double& x, const Policy& pol, false_tag) {
  const std::uint64_t b = bits_of(x);
  const int e = unbiased_exponent(b);
  if (e < 52) {
    if (e < 0) return e == -1 ? double_of((b & double_sign_bit) | double_one) : 0.0;
    return double_of((b + (double_half_unit >> e)) & ~(double_fraction_bits >> e));
  }
  if (e < 1024) return x;
  return policies::raise_rounding_error("vorna::math::round<%1%>(%1%)", nullptr, x, x, pol);
}

// Toward zero: the floor of x >= 0 (including -0), the ceiling of x < 0,
// both exact. The long double form, behind itrunc.
template <class T, class Policy>
inline T trunc(const T& x, const Policy& pol, const false_tag&) {
  if (!math::isfinite(x))
    return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
  return (x >= 0) ? routines::floor(x) : routines::ceil(x);
}

// For double both are the integral part with the sign of x kept, also on a
// zero result: the fraction bits masked off. Processors with SSE4.1 do the
// same in one instruction, roundsd rounding toward zero with the inexact
// exception suppressed, which gives the same result for every finite x (a
// subnormal read as zero under denormals-are-zero keeps its sign there
// too); the processor's features are read from the table the compiler's
// run time fills while the library is loaded, and until then read as
// absent, so the masking stands in. Both forms of |x| < 2^52 are one
// function with the choice as an argument, so that either can be run on
// any processor and compared with the exact integral part.
inline double trunc_below_2_52(double x, bool by_instruction) {
  if (by_instruction) {
    double r;
    __asm__("roundsd $11, %1, %0" : "=x"(r) : "x"(x));
    return r;
  }
  const std::uint64_t b = bits_of(x);
  const int e = unbiased_exponent(b);
  if (e < 0) return double_of(b & double_sign_bit);
  return double_of(b & ~(double_fraction_bits >> e));
}

template <class Policy>
inline double trunc(const double& x, const Policy& pol, const false_tag&) {
  const std::uint64_t b = bits_of(x);
  const int e = unbiased_exponent(b);
  if (e < 52) return trunc_below_2_52(x, __builtin_cpu_supports("sse4.1"));
  if (e < 1024) return x;
  return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
}

// round(x) as an integer, for |x| < 2^63 except -2^63, which the caller
// handles with every other case: the integral bits of the significand
// shifted into place, the half unit added first where there are fraction
// bits.
template <class I>
inline bool round_to_integer(double x, I& result) {
  const std::uint64_t b = bits_of(x);
  const int e = unbiased_exponent(b);
  const std::uint64_t m = (b & double_fraction_bits) | (double_fraction_bits + 1);
  std::uint64_t r;
  if (e < 0)
    r = e == -1 ? 1 : 0;
  else if (e < 52)
    r = (m + (double_half_unit >> e)) >> (52 - e);
  else if (e < 63)
    r = m << (e - 52);
  else
    return false;
  result = static_cast<I>(b & double_sign_bit ? 0 - r : r);
  return true;
}

// The same bit forms for float: 23 fraction bits below an exponent field
// of 8 bits, bias 127.
constexpr std::uint32_t float_sign_bit = 0x80000000u;
constexpr std::uint32_t float_fraction_bits = 0x007fffffu;
constexpr std::uint32_t float_half_unit = 0x00400000u;
constexpr std::uint32_t float_one = 0x3f800000u;

inline int unbiased_exponent(std::uint32_t b) { return static_cast<int>((b >> 23) & 0xff) - 127; }

template <class Policy>
inline float round(const float& x, const Policy& pol, false_tag) {
  const std::uint32_t b = tools::bits_of(x);
  const int e = unbiased_exponent(b);
  if (e < 23) {
    if (e < 0) return e == -1 ? tools::float_of((b & float_sign_bit) | float_one) : 0.0f;
    return tools::float_of((b + (float_half_unit >> e)) & ~(float_fraction_bits >> e));
  }
  if (e < 128) return x;
  return policies::raise_rounding_error("vorna::math::round<%1%>(%1%)", nullptr, x, x, pol);
}

template <class Policy>
inline float trunc(const float& x, const Policy& pol, const false_tag&) {
  const std::uint32_t b = tools::bits_of(x);
  const int e = unbiased_exponent(b);
  if (e < 0) return tools::float_of(b & float_sign_bit);
  if (e < 23) return tools::float_of(b & ~(float_fraction_bits >> e));
  if (e < 128) return x;
  return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
}

template <class I>
inline bool round_to_integer(float x, I& result) {
  const std::uint32_t b = tools::bits_of(x);
  const int e = unbiased_exponent(b);
  const std::uint64_t m = (b & float_fraction_bits) | (float_fraction_bits + 1);
  std::uint64_t r;
  if (e < 0)
    r = e == -1 ? 1 : 0;
  else if (e < 23)
    r = (m + (float_half_unit >> e)) >> (23 - e);
  else if (e < 63)
    r = m << (e - 23);
  else
    return false;
  result = static_cast<I>(b & float_sign_bit ? 0 - r : r);
  return true;
}

// And for the x87 format, whose 64-bit significand carries its leading bit:
// with unbiased exponent 0 <= e < 63 the 63 - e lowest bits are the
// fraction. A carry out of the significand (round of 2^(e+1) - 1/2 and
// above) makes it 1.0 in the next binade. An exponent field all ones, and
// an unnormal (a nonzero field without the leading bit, which the x87 unit
// refuses as an operand), have no integral value: rounding errors, as the
// infinities and NaN are. A pseudo-subnormal lies below 0.5 as the
// subnormals do.
inline bool has_integral_value(const tools::extended_bits& b) {
  const unsigned field = b.sign_exponent & 0x7fffu;
  return field != 0x7fffu && (field == 0 || (b.significand >> 63) != 0);
}
inline int unbiased_exponent(const tools::extended_bits& b) {
  return static_cast<int>(b.sign_exponent & 0x7fffu) - 16383;
}
constexpr std::uint64_t extended_leading_bit = 0x8000000000000000ULL;

template <class Policy>
inline long double round_of_fields(const long double& x, const Policy& pol) {
  tools::extended_bits b = tools::bits_of(x);
  if (!has_integral_value(b))
    return policies::raise_rounding_error("vorna::math::round<%1%>(%1%)", nullptr, x, x, pol);
  const int e = unbiased_exponent(b);
  if (e >= 63) return x;
  if (e < 0) {
    if (e != -1) return 0.0L;
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000u) | 0x3fffu);
    b.significand = extended_leading_bit;
    return tools::long_double_of(b);
  }
  const std::uint64_t fraction = ~std::uint64_t(0) >> (e + 1);
  const std::uint64_t sum = b.significand + (std::uint64_t(1) << (62 - e));
  if (sum < b.significand) {  // carried out: 2^(e + 1)
    b.significand = extended_leading_bit;
    b.sign_exponent = static_cast<std::uint16_t>(b.sign_exponent + 1);
  } else {
    b.significand = sum & ~fraction;
  }
  return tools::long_double_of(b);
}

template <class Policy>
inline long double trunc_of_fields(const long double& x, const Policy& pol) {
  tools::extended_bits b = tools::bits_of(x);
  if (!has_integral_value(b))
    return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
  const int e = unbiased_exponent(b);
  if (e >= 63) return x;
  b.significand = e < 0 ? 0 : b.significand & ~(~std::uint64_t(0) >> (e + 1));
  if (e < 0) b.sign_exponent &= 0x8000u;
  return tools::long_double_of(b);
}

// round(x) as an integer below 2^63 in magnitude; -2^63 and everything
// else to the caller.
template <class I>
inline bool round_to_integer(long double x, I& result) {
  const tools::extended_bits b = tools::bits_of(x);
  if (!has_integral_value(b)) return false;
  const int e = unbiased_exponent(b);
  std::uint64_t r;
  if (e < 0) {
    r = e == -1 ? 1 : 0;
  } else if (e < 63) {
    const unsigned __int128 sum =
        static_cast<unsigned __int128>(b.significand) + (std::uint64_t(1) << (62 - e));
    const unsigned __int128 wide = sum >> (63 - e);
    if (wide >= extended_leading_bit) return false;
    r = static_cast<std::uint64_t>(wide);
  } else {
    return false;
  }
  result = static_cast<I>(b.sign_exponent & 0x8000u ? 0 - r : r);
  return true;
}

}  // namespace detail

template <class T, class Policy>
inline T round(const T& x, const Policy& pol) {
  if constexpr (std::is_same<T, long double>::value)
    return detail::round_of_fields(x, pol);
  else
    return detail::round(x, pol, false_tag());
}

template <class T, class Policy>
inline T trunc(const T& x, const Policy& pol) {
  if constexpr (std::is_same<T, long double>::value)
    return detail::trunc_of_fields(x, pol);
  else
    return detail::trunc(x, pol, false_tag());
}

// long and long long are 64 bits wide here: both accept [-2^63, 2^63).
// The error reports the argument itself, so a NaN ends as the smallest value.
template <class T, class Policy>
inline long lround(const T& x, const Policy& pol) {
  if constexpr (std::is_floating_point<T>::value) {
    long result;
    if (detail::round_to_integer(x, result)) return result;
  }
  const T r = math::round(x, pol);
  if (r >= 0x1p63 || r < -0x1p63)
    return policies::raise_rounding_error("vorna::math::lround<%1%>(%1%)", nullptr, x, 0L, pol);
  return static_cast<long>(r);
}

template <class T, class Policy>
inline long long llround(const T& x, const Policy& pol) {
  if constexpr (std::is_floating_point<T>::value) {
    long long result;
    if (detail::round_to_integer(x, result)) return result;
  }
  const T r = math::round(x, pol);
  if (r >= 0x1p63 || r < -0x1p63)
    return policies::raise_rounding_error("vorna::math::llround<%1%>(%1%)", nullptr, x, 0LL, pol);
  return static_cast<long long>(r);
}

template <class T, class Policy>
inline int itrunc(const T& x, const Policy& pol) {
  const T r = detail::trunc(x, pol, false_tag());
  if (r > static_cast<T>(2147483647) || r < static_cast<T>(-2147483647 - 1))
    return policies::raise_rounding_error("vorna::math::itrunc<%1%>(%1%)", nullptr, x, 0, pol);
  return static_cast<int>(r);
}

}  // namespace math
}  // namespace vorna

#endif
