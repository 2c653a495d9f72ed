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
//
// A long double result takes, beyond |x| = 0.5 and up to 708, a form of
// its own with the exponential's reduction and table (expm1_table_form
// below): there exp(x) - 1 would pay for the exponential's reduction, its
// rounding and the subtraction in a row.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP

#include <cmath>
#include <type_traits>

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/exp_tables.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/nearest_integer.hpp"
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

// exp(x) - 1 for |x| > 0.5, NaN excluded, with the overflow report: the
// form of every |x| > 0.5 for a double result, and of x > 708 for a long
// double one.
template <class T, class Policy, int Bits>
T expm1_by_exp(T x, const precision_tag<Bits>&, const Policy& pol) {
  // Here |x| < 11356 keeps e^x finite and non-zero (e^-11356 is a
  // denormal long double, still far above the smallest one), so exp
  // neither overflows nor underflows to zero.
  const T a = std::fabs(x);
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

// The kernel of a double result: the 53-bit fit on [-0.5, 0.5], exp(x) - 1
// beyond.
template <class T, class Policy, int Bits>
T expm1_imp(T x, const precision_tag<Bits>& tag, const Policy& pol) {
  const T a = std::fabs(x);
  if (a > 0.5L) return detail::expm1_by_exp(x, tag, pol);
  // Below 2^-63 the terms after x are under half an ulp of x.
  if (a < tools::epsilon<T>()) return x;
  // NaN also arrives here and propagates through the rational form.
  return expm1_rational(x, tag);
}

// e^x - 1 for 0.5 < |x| <= 708, a long double result, with the reduction
// and the table of the long double exponential (elementary/exp.hpp):
// x = n ln2/N + r, N = 256, n the integer nearest x N/ln2, n = N k + j,
// 0 <= j < N, and
//
//   e^x - 1 = (2^k T_hi - 1) + (2^k T_lo + 2^k T_hi p),   p = e^r - 1,
//
// with T_hi + T_lo = 2^(j/N) from the table (T_hi = hi32 + lo32 its 64-bit
// value, exact; T_lo the rest, within 2^-118 of it).
// - n: x N/ln2 with N/ln2 rounded to a double (an error below 2^-34 in
//   x N/ln2 for |x| <= 708, so that |r| exceeds ln2/(2N) by no more than
//   2^-42), rounded to an integer by the 1.5 * 2^63 shift (elementary/
//   nearest_integer.hpp). The integer is read by fistl from the value
//   nd, which is already an integer, so that the x87 rounding mode does
//   not enter: a 32-bit store that the load forwards from, where reading
//   the low half of the 80-bit sum waits for the whole store to reach the
//   cache.
// - r = (x - nd step_hi) - nd step_lo: step_hi has 40 bits, so nd step_hi
//   (|n| < 2^18) and the difference are exact; step_lo is the exponential's
//   rest of ln2/N rounded to a double (an error below 2^-104 of it, 2^-86
//   in r), the product and the difference round at 2^-64 of |r| and
//   below: r is within 2^-73 of x - n ln2/N.
// - p = r + r^2 ((1/2 + r/6) + r^2 ((1/24 + r/120) + r^2/720)), the
//   Taylor polynomial with the exponential's double coefficients, in
//   Estrin's form: the first term left out, r^7/5040, is below 2^-78.8 of
//   T, and 1/6 as a double moves p by 2^-85.
// - 2^k T_hi - 1 is carried exactly as s + e below k = 63 (see the code);
//   from k = 63 on the -1 joins the rest, whose sum with it errs by at most
//   2^-64 of the rest or 2^-65, where the result's ulp is at least 1. The
//   products with the double 2^k (normal: -67 <= k <= 1021) are exact.
// Against a result of at least 0.39 (|x| > 0.5: e^x - 1 >= 0.648 above,
// <= -0.393 below) the terms carry at most 1.6 times its size: every
// rounding but the last is of a term at most 0.0014 T, or of the exact
// error e, so the result is within 0.5 + 2^-7 ulp.
__attribute__((always_inline)) inline long double expm1_table_form(long double x) {
  namespace et = elementary::exp_tables;
  constexpr double points_over_ln2 = static_cast<double>(et::points_over_ln2);
  constexpr double step_hi = static_cast<double>(et::step_hi);  // exact: 40 bits
  constexpr double step_lo = static_cast<double>(et::step_lo);
  constexpr double shifter = static_cast<double>(elementary::integer_shifter);  // exact
  static_assert(static_cast<long double>(step_hi) == et::step_hi, "step_hi has 40 bits");
  static_assert(static_cast<long double>(shifter) == elementary::integer_shifter,
                "1.5 * 2^63 is a double");

  const long double shifted = x * points_over_ln2 + shifter;
  const long double nd = shifted - shifter;
  int n;
  asm("fistl %0" : "=m"(n) : "t"(nd));  // nd is an integer: exact in any mode
  const long double r = (x - nd * step_hi) - nd * step_lo;

  // The polynomial first and the table's values after it, so that few
  // values are live at a time on the eight registers of the x87 stack (a
  // value spilled to memory is stored and loaded again in 80 bits).
  const double* c = et::taylor;
  const long double r2 = r * r;
  const long double q = (c[0] + r * c[1]) + r2 * ((c[2] + r * c[3]) + r2 * c[4]);
  const long double p = r + r2 * q;

  const int j = n & (et::points - 1);
  const int k = (n - j) / et::points;
  const double scale = elementary::exp_detail::double_power_of_two(k);
  const et::point& t = et::exp2_points[j];
  const long double big_t = static_cast<long double>(t.hi32) + t.lo32;  // exact
  const long double rest = (t.lo + big_t * p) * scale;                  // the product by 2^k exact
  const long double t_hi = big_t * scale;                               // exact
  // From k = 63 on, 2^k T_hi >= 2^63 and the -1 is a small part of rest.
  if (k > 62) return t_hi + (rest + -1.0L);
  // 2^k T_hi - 1 = s + e exactly: for x > 0.5, 2^k T_hi lies in
  // [1.64, 2^63), where s is exact and e = 0; for x < -0.5, 2^k T_hi < 1,
  // and this is Dekker's sum with the larger term first.
  const long double s = t_hi + -1.0L;
  const long double e = t_hi - (s + 1.0L);
  return s + (e + rest);
}

// x itself, checked as the long double narrowing checks it (a denormal
// reported): out of line, for |x| < 2^-1000 alone.
__attribute__((noinline)) inline long double expm1_checked_tiny(long double x) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      x, "vorna::math::expm1<%1%>(%1%)");
}

// Beyond 708, with the checks of the narrowing (the overflow), out of
// line: rare, and its code would only crowd the common paths.
template <class Policy>
__attribute__((noinline)) long double expm1_far(long double x, const Policy& pol) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      detail::expm1_by_exp(x, precision_tag<64>(), pol), "vorna::math::expm1<%1%>(%1%)");
}

// The kernel of a long double result, with the checks of the long double
// narrowing where they can fire, and inlined into its callers: the 64-bit
// fit on [-0.5, 0.5], the table form on (0.5, 708] and [-46, -0.5), -1
// below -46 (e^x < 2^-66 is below half an ulp of 1, and the table form
// gives -1 there too), exp(x) - 1 and the overflow report beyond 708.
// Below 2^-63 the result is x, which is checked as a denormal; the other
// results are finite and at least 2^-64 in size, or NaN, which the check
// passes as it is, so they skip it: on the x87 stack it would keep a copy
// of the result in memory for the report's call.
template <class T, class Policy>
__attribute__((always_inline)) inline T expm1_imp(T x, const precision_tag<64>& tag,
                                                  const Policy& pol) {
  if (x > 0.5L || x < -0.5L) {
    if (x < -46) return T(-1);
    if (x > 708) return detail::expm1_far(x, pol);
    return detail::expm1_table_form(x);
  }
  // Below 2^-63 the terms after x are under half an ulp of x; below
  // 2^-1000 x may be a denormal, which the check reports.
  const T a = std::fabs(x);
  if (a < tools::epsilon<T>()) {
    if (a < 0x1p-1000L) return detail::expm1_checked_tiny(x);
    return x;
  }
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
  // The long double kernel checks its results itself, where a check can fire.
  if constexpr (std::is_same<result_type, long double>::value)
    return detail::expm1_imp(tools::widened_on_x87(x), tag_type(), promoted_call_policy());
  else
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
