// expm1(x) = e^x - 1, accurate near zero where exp(x) - 1 would cancel.
//
// All evaluation is in long double. Away from zero (|x| > 0.5) the
// subtraction loses at most a bit or two, so exp(x) - 1 is used directly.
// On [-0.5, 0.5] a rational approximation is used in the form
//
//   expm1(x) ~ x*Y + x*P(x)/Q(x),   Y = 1.0281276702880859375,
//
// where Y is a short constant close to the mean of expm1(x)/x on the
// interval, so that the rational part only carries a small correction and
// its rounding errors are damped. P(0) = 1 - Y and Q(0) = 1, so the form
// tends to x as x tends to 0. There are two fits, selected by the precision
// tag: one good to about 3e-17 (serving the double function, whose result
// is rounded to 53 bits anyway) and one good to about 1e-21 (for the full
// 64-bit significand).
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP

#include <cmath>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/exact_double_pair.hpp"
#include "vorna/math/tools/first_use.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/rational.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace vorna {
namespace math {

namespace detail {

// Offset of the rational form on [-0.5, 0.5]; a single-precision value so
// that x*Y is nearly exact.
constexpr float expm1_offset_y = 1.028127670288085938e0f;

// The 53-bit fit. Its coefficients are doubles, widened exactly, so the
// tables are plain constants.
template <class T>
inline T expm1_rational(T x, const precision_tag<53>&) {
  static constexpr T n[6] = {
      -0.028127670288085938, 0.5127818629906453,   -0.06310029069350198,
      0.011638457975729296,  -0.00052143390687521, 2.1491399776965687e-05,
  };
  static constexpr T d[6] = {
      1.0,
      -0.45442309511354756,
      0.09085038957091171,
      -0.010088963629815501,
      0.0006300340747869227,
      -1.7976570003654403e-05,
  };
  const T xy = x * expm1_offset_y;
  return xy + (x * tools::evaluate_polynomial(n, x)) / tools::evaluate_polynomial(d, x);
}

// The 64-bit fit. Each coefficient is the long double nearest its decimal
// text, held exactly as a pair of doubles: two 8-byte loads and a sum where
// a ten-byte constant is a load of several micro-operations, and the same
// value. Behind opaque_table, so that the compiler cannot fold the pairs
// back into ten-byte constants.
template <class T>
inline T expm1_rational_64(T x) {
  static constexpr tools::exact_double_pair n[7] = {
      tools::split_exactly(-0.281276702880859375e-1L),
      tools::split_exactly(0.512980290285154286358e0L),
      tools::split_exactly(-0.667758794592881019644e-1L),
      tools::split_exactly(0.131432469658444745835e-1L),
      tools::split_exactly(-0.72303795326880286965e-3L),
      tools::split_exactly(0.447441185192951335042e-4L),
      tools::split_exactly(-0.714539134024984593011e-6L),
  };
  VORNA_MATH_NOTE_TABLE_FILLED("expm1_64.n");
  static constexpr tools::exact_double_pair d[7] = {
      tools::split_exactly(1.0L),
      tools::split_exactly(-0.461477618025562520389e0L),
      tools::split_exactly(0.961237488025708540713e-1L),
      tools::split_exactly(-0.116483957658204450739e-1L),
      tools::split_exactly(0.873308008461557544458e-3L),
      tools::split_exactly(-0.387922804997682392562e-4L),
      tools::split_exactly(0.807473180049193557294e-6L),
  };
  VORNA_MATH_NOTE_TABLE_FILLED("expm1_64.d");
  const T xy = x * expm1_offset_y;
  return xy + (x * tools::evaluate_polynomial(tools::opaque_table(n), x)) /
                  tools::evaluate_polynomial(tools::opaque_table(d), x);
}

// Reached through the gate of its tables, so that threads waiting for
// their first fill keep their errno.
struct expm1_64_tables {};
template <class T>
inline T expm1_rational(T x, const precision_tag<64>&) {
  return tools::first_use_gate<expm1_64_tables>::pass([&] { return expm1_rational_64(x); });
}

// The same kernel for both fits; only the rational part differs.
template <class T, class Policy, int Bits>
T expm1_imp(T x, const precision_tag<Bits>& tag, const Policy& pol) {
  const T a = std::fabs(x);
  if (a > 0.5L) {
    // Here |x| < 11356 keeps e^x finite and non-zero (e^-11356 is a
    // denormal long double, still far above the smallest one), so exp
    // neither overflows nor underflows to zero.
    if (a < tools::log_max_value<T>()) return routines::exp(x) + T(-1);
    if (x > 0) {
      // e^x stays finite up to 16384 ln 2 = 11356.52, past the bound
      // above: for a long double result (the 64-bit fits) exp itself tells,
      // by its infinity, where the result overflows. A double result has
      // overflowed long before, and keeps the report here.
      if constexpr (Bits == 64) {
        const T e = routines::exp(x);
        if (e <= tools::max_value<T>()) return e + T(-1);
      }
      return policies::raise_overflow_error<T>("vorna::math::expm1<%1%>(%1%)", nullptr, pol);
    }
    // e^x is below 2^-16383 here: next to 1 it is nothing.
    return T(-1);
  }
  // Below 2^-63 the terms after x are under half an ulp of x.
  if (a < tools::epsilon<T>()) return x;
  // NaN also arrives here and propagates through the rational form.
  return expm1_rational(x, tag);
}

// Load-time initialiser: the 64-bit instance makes one call through the
// default policy, which goes to the elementary expm1 and never enters
// expm1_imp, so the 64-bit tables stay empty until their first use; the
// 53-bit tables are constants and need nothing.
template <class T, class Policy, class Tag>
struct expm1_initializer {
  struct init {
    init() { do_init(Tag()); }
    static void do_init(const precision_tag<53>&) {}
    static void do_init(const precision_tag<64>&);
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T, class Policy, class Tag>
const typename expm1_initializer<T, Policy, Tag>::init
    expm1_initializer<T, Policy, Tag>::initializer;

}  // namespace detail

// With the all-default policy a long double argument goes to the
// elementary expm1 unchanged, with no checks.
inline long double expm1(long double x, const policies::policy<>&) { return routines::expm1(x); }

// The policy template: evaluates in long double with the fit that matches
// the result type (53 bits for double, 64 for long double) and narrows the
// result with the overflow, underflow and denormal checks.
template <class T, class Policy>
inline typename tools::promote_args<T>::type expm1(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  using tag_type = precision_tag_for<result_type>;
  detail::expm1_initializer<long double, promoted_call_policy, tag_type>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
      detail::expm1_imp(tools::widened_on_x87(x), tag_type(), promoted_call_policy()),
      "vorna::math::expm1<%1%>(%1%)");
}

template <class T>
inline typename tools::promote_args<T>::type expm1(T x) {
  return vorna::math::expm1(x, policies::policy<>());
}

namespace detail {
template <class T, class Policy, class Tag>
void expm1_initializer<T, Policy, Tag>::init::do_init(const precision_tag<64>&) {
  vorna::math::expm1<T>(T(0.5));
}
}  // namespace detail

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/expm1f.hpp"

#endif
