// Sign transfer and the sign function. Nothing here rounds or reports.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP

#include <type_traits>

#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

namespace detail {
struct ieee_copy_all_bits_tag {};
struct double_precision {};

template <class T, class Precision>
struct fp_traits_non_native;

// All 64 bits of a double, copied unchanged both ways.
template <>
struct fp_traits_non_native<double, double_precision> {
  static void get_bits(double x, unsigned long long& bits) { bits = tools::bits_of(x); }
  static void set_bits(double& x, unsigned long long bits) { x = tools::double_of(bits); }
};

// Flips bit 63 and keeps every other bit, NaN payloads included. This is
// the sign change of copysign's general road; copysign of two doubles, the
// only pair the library instantiates, selects the sign bit in one operation
// instead (below), with the same bits, so neither this nor the traits above
// are compiled into the library. They stay as the sign change that any other
// pair of argument types takes.
template <class T>
inline T changesign_impl(T x, ieee_copy_all_bits_tag) {
  using traits = fp_traits_non_native<T, double_precision>;
  unsigned long long bits;
  traits::get_bits(x, bits);
  bits ^= 0x8000000000000000ULL;
  traits::set_bits(x, bits);
  return x;
}
}  // namespace detail

template <class T>
inline typename tools::promote_args_permissive<T>::type changesign(const T& x) {
  return detail::changesign_impl(x, detail::ieee_copy_all_bits_tag());
}

// x when the sign bits of x and y agree, changesign(x) otherwise: in both
// cases x with the sign bit of y and every other bit kept, NaN payloads
// included. For two doubles that is one bit selection, with no branch on
// the signs.
template <class T, class U>
inline typename tools::promote_args_permissive<T, U>::type copysign(const T& x, const U& y) {
  if constexpr (std::is_same<T, double>::value && std::is_same<U, double>::value) {
    return __builtin_copysign(x, y);
  } else if constexpr (std::is_same<T, float>::value && std::is_same<U, float>::value) {
    return __builtin_copysignf(x, y);
  } else if constexpr (std::is_same<T, long double>::value && std::is_same<U, long double>::value) {
    return __builtin_copysignl(x, y);
  } else {
    return math::signbit(x) == math::signbit(y) ? x : math::changesign(x);
  }
}

// -1, 0 or 1; zero of either sign gives 0, a NaN follows its sign bit.
template <class T>
inline int sign(const T& z) {
  return (z == 0) ? 0 : (math::signbit(z) ? -1 : 1);
}

}  // namespace math
}  // namespace vorna

#endif
