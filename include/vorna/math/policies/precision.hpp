// The relative tolerance that matches a policy's precision request.
#ifndef VORNA_MATH_POLICIES_PRECISION_HPP
#define VORNA_MATH_POLICIES_PRECISION_HPP

#include "vorna/math/policies/policy.hpp"

namespace vorna {
namespace math {
namespace policies {

namespace detail {
template <class T, class Digits, class Small, class Big>
struct series_factor_calc;

// 2^(1 - d) for a request of d bits, exact for every d from 1 to 64.
template <class T, class Digits>
struct series_factor_calc<T, Digits, true_tag, false_tag> {
  static_assert(Digits::value > 0 && Digits::value <= 64, "a precision request of 1 to 64 bits");
  static constexpr T get() { return T(1) / static_cast<T>(1ULL << (Digits::value - 1)); }
};

template <class T, class Policy>
constexpr T get_epsilon_imp(true_tag) {
  return series_factor_calc<T, typename Policy::precision_type, true_tag, false_tag>::get();
}
}  // namespace detail

template <class T, class Policy>
constexpr T get_epsilon() {
  return detail::get_epsilon_imp<T, Policy>(true_tag());
}

}  // namespace policies
}  // namespace math
}  // namespace vorna

#endif
