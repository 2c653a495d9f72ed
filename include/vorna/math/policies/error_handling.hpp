// The error contract: every error sets errno and returns a fixed fallback.
//
// Kernels report through the outer raise_* functions, which take the policy,
// put in the default message when none is given, and call the inner
// function selected by the policy's selector for that error kind. Function
// names and messages (with %1% for the type or the value) travel with every
// report but are never formatted: they document the call site.
//
// Reports are rare, so the reporting functions are kept out of line and
// marked cold; the hot paths of the kernels stay free of them.
#ifndef VORNA_MATH_POLICIES_ERROR_HANDLING_HPP
#define VORNA_MATH_POLICIES_ERROR_HANDLING_HPP

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vorna/math/policies/policy.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"

#define VORNA_MATH_COLD __attribute__((cold, noinline))

namespace vorna {
namespace math {
namespace policies {

namespace detail {

template <class T>
VORNA_MATH_COLD T raise_domain_error(const char*, const char*, const T&,
                                     const domain_error<errno_and_fallback>&) {
  errno = EDOM;
  return std::numeric_limits<T>::quiet_NaN();
}

// A pole is reported as a domain error: EDOM and a NaN.
template <class T>
VORNA_MATH_COLD T raise_pole_error(const char* function, const char* message, const T& val,
                                   const pole_error<errno_and_fallback>&) {
  return detail::raise_domain_error<T>(function, message, val, domain_error<errno_and_fallback>());
}

// The fallback is +infinity whatever the sign of the true result; callers
// that need -infinity negate it.
template <class T>
VORNA_MATH_COLD T raise_overflow_error(const char*, const char*,
                                       const overflow_error<errno_and_fallback>&) {
  errno = ERANGE;
  return std::numeric_limits<T>::infinity();
}

template <class T>
VORNA_MATH_COLD T raise_underflow_error(const char*, const char*,
                                        const underflow_error<errno_and_fallback>&) {
  errno = ERANGE;
  return T(0);
}

template <class T>
VORNA_MATH_COLD T raise_denorm_error(const char*, const char*, const T& val,
                                     const denorm_error<errno_and_fallback>&) {
  errno = ERANGE;
  return val;
}

// v > 0. The value is often a NaN and the rounding exports run without the
// mode guard, in the caller's modes, so for double the test is made on the
// bit pattern (positive sign, not zero, not above infinity's pattern): no
// floating-point comparison, so no invalid-operation exception even for a
// signalling NaN. Other types take the quiet comparison.
template <class T>
inline bool above_zero(const T& v) {
  return __builtin_isgreater(v, T(0));
}
inline bool above_zero(const double& v) {
  const std::uint64_t b = tools::bits_of(v);
  return static_cast<std::int64_t>(b) > 0 && b <= 0x7ff0000000000000ULL;
}
// float and long double the same way: the float's 32 bits, and the x87
// format's sign and exponent word with its significand (a zero exponent
// field and significand is a zero; the field all ones with anything but
// 1.0 is a NaN).
inline bool above_zero(const float& v) {
  const std::uint32_t b = tools::bits_of(v);
  return static_cast<std::int32_t>(b) > 0 && b <= 0x7f800000u;
}
inline bool above_zero(const long double& v) {
  const tools::extended_bits b = tools::bits_of(v);
  if (b.sign_exponent & 0x8000u) return false;
  if (b.sign_exponent == 0x7fffu) return b.significand == 0x8000000000000000ULL;
  return b.sign_exponent != 0 || b.significand != 0;
}

// Rounding into a floating type: +max for a value above zero, -max for
// everything else (zero, negative, NaN).
template <class T>
VORNA_MATH_COLD T raise_rounding_error(const char*, const char*, const T& val, const T&,
                                       const rounding_error<errno_and_fallback>&) {
  errno = ERANGE;
  return detail::above_zero(val) ? tools::max_value<T>() : -tools::max_value<T>();
}

// Rounding into an integer type: its largest value for a value above zero,
// its most negative value otherwise (NaN included).
template <class T, class TargetType>
VORNA_MATH_COLD TargetType raise_rounding_error(const char*, const char*, const T& val,
                                                const TargetType&,
                                                const rounding_error<errno_and_fallback>&) {
  errno = ERANGE;
  return detail::above_zero(val) ? std::numeric_limits<TargetType>::max()
                                 : std::numeric_limits<TargetType>::min();
}

}  // namespace detail

template <class T, class Policy>
inline T raise_domain_error(const char* function, const char* message, const T& val,
                            const Policy&) {
  return detail::raise_domain_error<T>(
      function, message ? message : "Domain Error evaluating function at %1%", val,
      typename Policy::domain_error_type());
}

template <class T, class Policy>
inline T raise_pole_error(const char* function, const char* message, const T& val, const Policy&) {
  return detail::raise_pole_error<T>(function,
                                     message ? message : "Evaluation of function at pole %1%", val,
                                     typename Policy::pole_error_type());
}

template <class T, class Policy>
inline T raise_overflow_error(const char* function, const char* message, const Policy&) {
  return detail::raise_overflow_error<T>(function, message ? message : "Overflow Error",
                                         typename Policy::overflow_error_type());
}

template <class T, class Policy>
inline T raise_underflow_error(const char* function, const char* message, const Policy&) {
  return detail::raise_underflow_error<T>(function, message ? message : "Underflow Error",
                                          typename Policy::underflow_error_type());
}

template <class T, class Policy>
inline T raise_denorm_error(const char* function, const char* message, const T& val,
                            const Policy&) {
  return detail::raise_denorm_error<T>(function, message ? message : "Denorm Error", val,
                                       typename Policy::denorm_error_type());
}

// The target marker only names the target type; its value is never read.
template <class T, class TargetType, class Policy>
inline TargetType raise_rounding_error(const char* function, const char* message, const T& val,
                                       const TargetType& t, const Policy&) {
  return detail::raise_rounding_error(
      function, message ? message : "Value %1% can not be represented in the target integer type.",
      val, t, typename Policy::rounding_error_type());
}

namespace detail {

// Whether a narrowed result is zero. A double or a float is compared on the x87
// stack: a comparison of doubles would run on the SSE unit, whose
// denormals-are-zero mode reads a subnormal as zero, and the exports
// guarded for the x87 control word alone leave MXCSR as their caller set it
// (tools/floating_point_modes.hpp). The x87 unit reads every double as it
// is. (Reading the bit pattern instead, through memory, made erf on
// [1.5, 2.5) twice as slow on this processor.)
template <class R>
inline bool narrowed_to_zero(const R& r) {
  return r == 0;
}
inline bool narrowed_to_zero(const double& r) { return tools::widened_on_x87(r) == 0; }
inline bool narrowed_to_zero(const float& r) { return tools::widened_on_x87(r) == 0; }

// Each check stores the result and returns true when it fires.
template <class R, class T>
inline bool check_overflow(T val, R* result, const char* function,
                           const overflow_error<errno_and_fallback>& sel) {
  // For a long double result only an infinity lies beyond the largest
  // value: compared with infinity, a constant that loads as a float, where
  // the largest long double is an 80-bit load of several micro-operations.
  bool beyond;
  if constexpr (std::is_same<R, long double>::value && std::is_same<T, long double>::value)
    beyond = std::fabs(val) == std::numeric_limits<long double>::infinity();
  else
    beyond = std::fabs(val) > tools::max_value<R>();
  if (beyond) {
    detail::raise_overflow_error<R>(function, nullptr, sel);
    *result = static_cast<R>(val);  // +-infinity, or +-max where it rounds down
    return true;
  }
  return false;
}

template <class R, class T>
inline bool check_underflow(T val, R* result, const char* function,
                            const underflow_error<errno_and_fallback>& sel) {
  if (val != 0 && detail::narrowed_to_zero(static_cast<R>(val))) {
    *result = detail::raise_underflow_error<R>(function, nullptr, sel);  // +0
    return true;
  }
  return false;
}

template <class R, class T>
inline bool check_denorm(T val, R* result, const char* function,
                         const denorm_error<errno_and_fallback>& sel) {
  // For a long double result, |val| is first compared with 2^-1000, a
  // double: the exact test with the smallest normal long double, an 80-bit
  // load, is reached only below it.
  bool small = true;
  if constexpr (std::is_same<R, long double>::value && std::is_same<T, long double>::value)
    small = std::fabs(val) < 0x1p-1000;
  if (small && std::fabs(val) < tools::min_value<R>() &&
      !detail::narrowed_to_zero(static_cast<R>(val))) {
    *result = detail::raise_denorm_error<R>(function, nullptr, static_cast<R>(val), sel);
    return true;
  }
  return false;
}

}  // namespace detail

// The one checked conversion of a long double result to the result type:
// overflow, then underflow to zero, then a denormal result, each reported
// with ERANGE. NaN passes unchanged and reports nothing.
template <class R, class Policy, class T>
inline R checked_narrowing_cast(T val, const char* function) {
  R result = 0;
  if (detail::check_overflow<R>(val, &result, function, typename Policy::overflow_error_type()))
    return result;
  if (detail::check_underflow<R>(val, &result, function, typename Policy::underflow_error_type()))
    return result;
  if (detail::check_denorm<R>(val, &result, function, typename Policy::denorm_error_type()))
    return result;
  return static_cast<R>(val);
}

}  // namespace policies
}  // namespace math
}  // namespace vorna

#endif
