// Result types of the function templates.
//
// promote_args<T1, ..., T6> names the type a function of arguments of those
// types returns: integers count as double, and the widest floating type
// wins. Positions without an argument hold float, and a non-arithmetic type
// (a policy passed in a type position) does not take part.
#ifndef VORNA_MATH_TOOLS_PROMOTION_HPP
#define VORNA_MATH_TOOLS_PROMOTION_HPP

#include <type_traits>

// The exact widening onto the x87 stack that the policy templates give
// their kernels, tools::widened_on_x87, is one of the barriers.
#include "vorna/math/tools/barriers.hpp"

namespace vorna {
namespace math {
namespace tools {

namespace detail {
template <class T>
struct promote_arg {
  using type = std::conditional_t<std::is_integral<T>::value, double,
                                  std::conditional_t<std::is_floating_point<T>::value, T, float>>;
};

template <class A, class B>
struct widest {
  using type = std::conditional_t<(sizeof(A) >= sizeof(B)), A, B>;
};
}  // namespace detail

template <class T1, class T2 = float, class T3 = float, class T4 = float, class T5 = float,
          class T6 = float>
struct promote_args {
  using type = typename detail::widest<
      typename detail::widest<
          typename detail::widest<typename detail::promote_arg<T1>::type,
                                  typename detail::promote_arg<T2>::type>::type,
          typename detail::widest<typename detail::promote_arg<T3>::type,
                                  typename detail::promote_arg<T4>::type>::type>::type,
      typename detail::widest<typename detail::promote_arg<T5>::type,
                              typename detail::promote_arg<T6>::type>::type>::type;
};

// The name under which the sign functions (copysign, changesign) give their
// result type. It is promote_args itself: their arguments are always
// arithmetic, so there is nothing to be more permissive about.
template <class T1, class T2 = float, class T3 = float, class T4 = float, class T5 = float,
          class T6 = float>
using promote_args_permissive = promote_args<T1, T2, T3, T4, T5, T6>;

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
