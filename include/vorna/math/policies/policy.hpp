// Compile-time error-handling policy.
//
// A policy is an empty class: everything it says is in its template
// arguments. Each argument is a selector (which error kind it configures,
// and how) or `default_policy`, which sets nothing. Kernels read the
// selected types and overload their error reporting on them, so no choice
// is ever made at run time.
#ifndef VORNA_MATH_POLICIES_POLICY_HPP
#define VORNA_MATH_POLICIES_POLICY_HPP

#include <type_traits>

namespace vorna {
namespace math {
namespace policies {

// How one error kind is reported. This library reports every error by
// setting errno and returning a fixed fallback value.
enum error_policy_type { errno_and_fallback = 1 };

namespace detail {
struct domain_error_kind {};
struct pole_error_kind {};
struct overflow_error_kind {};
struct underflow_error_kind {};
struct denorm_error_kind {};
struct evaluation_error_kind {};
struct rounding_error_kind {};
struct promote_float_kind {};
struct promote_double_kind {};
struct digits2_kind {};
}  // namespace detail

#define VORNA_MATH_ERROR_SELECTOR(name)                        \
  template <error_policy_type N>                               \
  struct name : std::integral_constant<error_policy_type, N> { \
    using kind = detail::name##_kind;                          \
  };

VORNA_MATH_ERROR_SELECTOR(domain_error)
VORNA_MATH_ERROR_SELECTOR(pole_error)
VORNA_MATH_ERROR_SELECTOR(overflow_error)
VORNA_MATH_ERROR_SELECTOR(underflow_error)
VORNA_MATH_ERROR_SELECTOR(denorm_error)
VORNA_MATH_ERROR_SELECTOR(evaluation_error)
VORNA_MATH_ERROR_SELECTOR(rounding_error)
#undef VORNA_MATH_ERROR_SELECTOR

template <bool B>
struct promote_float : std::integral_constant<bool, B> {
  using kind = detail::promote_float_kind;
};
template <bool B>
struct promote_double : std::integral_constant<bool, B> {
  using kind = detail::promote_double_kind;
};
// Bits of precision an evaluation must reach; 0 means the full precision
// of the type being evaluated.
template <int N>
struct digits2 : std::integral_constant<int, N> {
  using kind = detail::digits2_kind;
};

struct default_policy {
  using kind = void;
};

namespace detail {
// The first argument whose kind is Kind, or Default when none is.
template <class Kind, class Default, class... Args>
struct select_argument {
  using type = Default;
};
template <class Kind, class Default, class First, class... Rest>
struct select_argument<Kind, Default, First, Rest...> {
  using type = std::conditional_t<std::is_same<typename First::kind, Kind>::value, First,
                                  typename select_argument<Kind, Default, Rest...>::type>;
};
}  // namespace detail

template <class A1 = default_policy, class A2 = default_policy, class A3 = default_policy,
          class A4 = default_policy, class A5 = default_policy, class A6 = default_policy,
          class A7 = default_policy, class A8 = default_policy, class A9 = default_policy,
          class A10 = default_policy, class A11 = default_policy, class A12 = default_policy,
          class A13 = default_policy>
struct policy {
 private:
  template <class Kind, class Default>
  using pick = typename detail::select_argument<Kind, Default, A1, A2, A3, A4, A5, A6, A7, A8, A9,
                                                A10, A11, A12, A13>::type;

 public:
  using domain_error_type = pick<detail::domain_error_kind, domain_error<errno_and_fallback>>;
  using pole_error_type = pick<detail::pole_error_kind, pole_error<errno_and_fallback>>;
  using overflow_error_type = pick<detail::overflow_error_kind, overflow_error<errno_and_fallback>>;
  using underflow_error_type =
      pick<detail::underflow_error_kind, underflow_error<errno_and_fallback>>;
  using denorm_error_type = pick<detail::denorm_error_kind, denorm_error<errno_and_fallback>>;
  using evaluation_error_type =
      pick<detail::evaluation_error_kind, evaluation_error<errno_and_fallback>>;
  using rounding_error_type = pick<detail::rounding_error_kind, rounding_error<errno_and_fallback>>;
  using promote_float_type = pick<detail::promote_float_kind, promote_float<true>>;
  using promote_double_type = pick<detail::promote_double_kind, promote_double<true>>;
  using precision_type = pick<detail::digits2_kind, digits2<0>>;
};

}  // namespace policies

// The policy of every exported function: all errors set errno and return
// a fallback; a double argument is evaluated in long double.
using c_call_policy = policies::policy<policies::domain_error<policies::errno_and_fallback>,
                                       policies::pole_error<policies::errno_and_fallback>,
                                       policies::overflow_error<policies::errno_and_fallback>,
                                       policies::evaluation_error<policies::errno_and_fallback>,
                                       policies::rounding_error<policies::errno_and_fallback>>;

// The policy handed to long double kernels: the same reporting, and no
// further promotion.
using promoted_call_policy =
    policies::policy<policies::domain_error<policies::errno_and_fallback>,
                     policies::pole_error<policies::errno_and_fallback>,
                     policies::overflow_error<policies::errno_and_fallback>,
                     policies::evaluation_error<policies::errno_and_fallback>,
                     policies::rounding_error<policies::errno_and_fallback>,
                     policies::promote_float<false>, policies::promote_double<false>>;

// Precision tag: the significand width (53 or 64) an approximation was
// designed for. Kernels overload on it.
template <int Bits>
using precision_tag = std::integral_constant<int, Bits>;

// Significand width of the approximation that serves result type T. A
// float result takes the 64-bit approximations too: rounded once from a
// result good to about 64 bits, a float is correctly rounded except where
// the exact value lies within about 2^-40 of its own ulp from a midpoint,
// while the 53-bit fits, good to about 2^-53 relative, would leave many
// more such inputs.
template <class T>
using precision_tag_for = precision_tag<std::is_same<T, double>::value ? 53 : 64>;

// True/false tags: a compile-time yes or no about a type (floating or
// integer, limits known or not) in the signatures that carry one. Every
// such function here has the one form the library's types need, so the
// tags mark it rather than choose between forms.
using true_tag = std::integral_constant<bool, true>;
using false_tag = std::integral_constant<bool, false>;

}  // namespace math
}  // namespace vorna

#endif
