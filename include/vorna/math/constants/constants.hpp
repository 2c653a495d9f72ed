// Mathematical constants, each the long double nearest its exact value and
// written as its 64-bit significand times a power of two.
#ifndef VORNA_MATH_CONSTANTS_CONSTANTS_HPP
#define VORNA_MATH_CONSTANTS_CONSTANTS_HPP

#include <type_traits>

#include "vorna/math/policies/policy.hpp"

namespace vorna {
namespace math {
namespace constants {

namespace detail {
// The form in which a constant is obtained, as a tag: every constant here is
// a long double literal stored in the code, and no other form (computed at
// run time, or rounded from a wider type) exists, so the tag chooses
// nothing. Its value, 3, is only the number that names the stored form.
using stored_literal = std::integral_constant<int, 3>;

template <class T>
struct constant_pi;
template <class T>
struct constant_euler;
template <class T>
struct constant_half;
template <class T>
struct constant_ln_two;

// pi = 3.14159265358979323846...
template <>
struct constant_pi<long double> {
  static constexpr long double get(stored_literal) { return 0xC90FDAA22168C235p-62L; }
};
// Euler's constant gamma = 0.57721566490153286060...
template <>
struct constant_euler<long double> {
  static constexpr long double get(stored_literal) { return 0x93C467E37DB0C7A5p-64L; }
};
template <>
struct constant_half<long double> {
  static constexpr long double get(stored_literal) { return 0.5L; }
};
// ln 2 = 0.69314718055994530941...
template <>
struct constant_ln_two<long double> {
  static constexpr long double get(stored_literal) { return 0xB17217F7D1CF79ACp-64L; }
};
}  // namespace detail

// A policy could ask for a constant to fewer bits than its type holds; every
// caller here wants the full long double, so the Policy parameter is not
// read, and the forms without it pass the all-default policy.
template <class T, class Policy>
constexpr T pi() {
  return detail::constant_pi<T>::get(detail::stored_literal());
}
template <class T, class Policy>
constexpr T euler() {
  return detail::constant_euler<T>::get(detail::stored_literal());
}
template <class T, class Policy>
constexpr T half() {
  return detail::constant_half<T>::get(detail::stored_literal());
}
template <class T, class Policy>
constexpr T ln_two() {
  return detail::constant_ln_two<T>::get(detail::stored_literal());
}

template <class T>
constexpr T pi() {
  return pi<T, policies::policy<>>();
}
template <class T>
constexpr T euler() {
  return euler<T, policies::policy<>>();
}
template <class T>
constexpr T half() {
  return half<T, policies::policy<>>();
}
template <class T>
constexpr T ln_two() {
  return ln_two<T, policies::policy<>>();
}

}  // namespace constants
}  // namespace math
}  // namespace vorna

#endif
