// The relative tolerance that matches a policy's precision request.
#ifndef VORNA_MATH_POLICIES_TOLERANCE_HPP
#define VORNA_MATH_POLICIES_TOLERANCE_HPP

#include "vorna/math/policies/policy.hpp"

namespace vorna {
namespace math {
namespace policies {

namespace detail {
// The tolerance for a request of Digits bits. The two tags say whether the
// request fits the 64 bits of an unsigned integer (true: 2^(1 - d) is formed
// from a shift) and whether it exceeds them (false); every request here
// fits, so this is the one form.
template <class T, class Digits, class Small, class Big>
struct series_factor_calc;

// 2^(1 - d) for a request of d bits, exact for every d from 1 to 64.
template <class T, class Digits>
struct series_factor_calc<T, Digits, true_tag, false_tag> {
  static_assert(Digits::value > 0 && Digits::value <= 64, "a precision request of 1 to 64 bits");
  static constexpr T get() { return T(1) / static_cast<T>(1ULL << (Digits::value - 1)); }
};

// The true tag says that the policy asks for a number of bits rather than
// leaving the precision to the type; the only policy that asks here is the
// 24-bit one of the cube root's iteration.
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
