// Classification predicates. Each defers to the platform's own
// classification (the native form, the only one this library has), so the
// codes of fpclassify are the platform's FP_* values, passed through.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP

#include <cmath>

namespace vorna {
namespace math {

namespace detail {
struct native_tag {};

template <class T> inline bool isnan_impl(T x, native_tag) { return std::isnan(x); }
template <class T> inline bool isinf_impl(T x, native_tag) { return std::isinf(x); }
template <class T> inline bool isfinite_impl(T x, native_tag) { return std::isfinite(x); }
template <class T> inline bool isnormal_impl(T x, native_tag) { return std::isnormal(x); }
template <class T> inline int fpclassify_imp(T x, native_tag) { return std::fpclassify(x); }
template <class T> inline bool signbit_impl(T x, native_tag) { return std::signbit(x); }
}  // namespace detail

template <class T> inline bool isnan(T x) { return detail::isnan_impl(x, detail::native_tag()); }
template <class T> inline bool isinf(T x) { return detail::isinf_impl(x, detail::native_tag()); }
template <class T> inline bool isfinite(T x) { return detail::isfinite_impl(x, detail::native_tag()); }
template <class T> inline bool isnormal(T x) { return detail::isnormal_impl(x, detail::native_tag()); }
template <class T> inline int fpclassify(T x) { return detail::fpclassify_imp(x, detail::native_tag()); }
// 1 when the sign bit is set (also for -0 and negative NaNs), else 0.
template <class T> inline int signbit(T x) { return detail::signbit_impl(x, detail::native_tag()) ? 1 : 0; }

}  // namespace math
}  // namespace vorna

#endif
