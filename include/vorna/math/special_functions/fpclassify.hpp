// Classification predicates, in their native form (the only one this
// library has). For long double each defers to the standard library's own
// predicate, which the compiler expands in line; for double each reads the
// bit pattern, with the same answer for every pattern. The codes of
// fpclassify are the platform's FP_* values in both.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP

#include <cmath>
#include <cstdint>

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {

namespace detail {
struct native_tag {};

template <class T>
inline bool isnan_impl(T x, native_tag) {
  return std::isnan(x);
}
template <class T>
inline bool isinf_impl(T x, native_tag) {
  return std::isinf(x);
}
template <class T>
inline bool isfinite_impl(T x, native_tag) {
  return std::isfinite(x);
}
template <class T>
inline bool isnormal_impl(T x, native_tag) {
  return std::isnormal(x);
}
template <class T>
inline int fpclassify_imp(T x, native_tag) {
  return std::fpclassify(x);
}
template <class T>
inline bool signbit_impl(T x, native_tag) {
  return std::signbit(x);
}

// For double the predicates on the magnitude read the bit pattern with the
// sign shifted out: infinity is the exponent field all ones with a zero
// significand, anything above it is a NaN, and the normal numbers lie
// between the smallest normal exponent and that. Each is one integer
// comparison, with the same answer as the platform's predicate for every
// bit pattern; being no floating-point operation, none of them raises an
// exception (a comparison of x with itself would, for a signalling NaN)
// or depends on the floating-point modes.
inline std::uint64_t magnitude_bits(double x) { return tools::bits_of(x) << 1; }
constexpr std::uint64_t infinity_magnitude = 0xffe0000000000000ULL;
constexpr std::uint64_t smallest_normal_magnitude = 0x0020000000000000ULL;
inline bool isnan_impl(double x, native_tag) { return magnitude_bits(x) > infinity_magnitude; }
inline bool isinf_impl(double x, native_tag) { return magnitude_bits(x) == infinity_magnitude; }
inline bool isfinite_impl(double x, native_tag) { return magnitude_bits(x) < infinity_magnitude; }
inline bool isnormal_impl(double x, native_tag) {
  return magnitude_bits(x) - smallest_normal_magnitude <
         infinity_magnitude - smallest_normal_magnitude;
}
// The classification code of a double as the C library's routine gives
// it, read from the exponent field and the significand. A classification by
// comparisons would read a subnormal as zero on a thread that has
// denormals-are-zero set; the platform's routine does not, and neither does
// this.
inline int fpclassify_imp(double x, native_tag) {
  const std::uint64_t m = magnitude_bits(x);
  if (m >= infinity_magnitude) return m == infinity_magnitude ? FP_INFINITE : FP_NAN;
  if (m >= smallest_normal_magnitude) return FP_NORMAL;
  return m == 0 ? FP_ZERO : FP_SUBNORMAL;
}
}  // namespace detail

template <class T>
inline bool isnan(T x) {
  return detail::isnan_impl(x, detail::native_tag());
}
template <class T>
inline bool isinf(T x) {
  return detail::isinf_impl(x, detail::native_tag());
}
template <class T>
inline bool isfinite(T x) {
  return detail::isfinite_impl(x, detail::native_tag());
}
template <class T>
inline bool isnormal(T x) {
  return detail::isnormal_impl(x, detail::native_tag());
}
template <class T>
inline int fpclassify(T x) {
  return detail::fpclassify_imp(x, detail::native_tag());
}
// 1 when the sign bit is set (also for -0 and negative NaNs), else 0.
template <class T>
inline int signbit(T x) {
  return detail::signbit_impl(x, detail::native_tag()) ? 1 : 0;
}

}  // namespace math
}  // namespace vorna

#endif
