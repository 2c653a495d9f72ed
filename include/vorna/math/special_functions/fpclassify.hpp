// Classification predicates, in their native form (the only one this
// library has). For float and double each reads the bit pattern, with the
// same answer as the platform's predicate for every pattern; long double
// defers to the standard library's own predicate, which the compiler
// expands in line on the x87 stack (the exported long double predicates
// read the fields instead: fpclassify_of_fields). The codes of fpclassify are the platform's FP_*
// values.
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

// float the same way, on its 32 bits with the sign shifted out.
inline std::uint32_t magnitude_bits(float x) { return tools::bits_of(x) << 1; }
constexpr std::uint32_t float_infinity_magnitude = 0xff000000u;
constexpr std::uint32_t float_smallest_normal_magnitude = 0x01000000u;
inline bool isnan_impl(float x, native_tag) { return magnitude_bits(x) > float_infinity_magnitude; }
inline bool isinf_impl(float x, native_tag) {
  return magnitude_bits(x) == float_infinity_magnitude;
}
inline bool isfinite_impl(float x, native_tag) {
  return magnitude_bits(x) < float_infinity_magnitude;
}
inline bool isnormal_impl(float x, native_tag) {
  return magnitude_bits(x) - float_smallest_normal_magnitude <
         float_infinity_magnitude - float_smallest_normal_magnitude;
}
inline int fpclassify_imp(float x, native_tag) {
  const std::uint32_t m = magnitude_bits(x);
  if (m >= float_infinity_magnitude) return m == float_infinity_magnitude ? FP_INFINITE : FP_NAN;
  if (m >= float_smallest_normal_magnitude) return FP_NORMAL;
  return m == 0 ? FP_ZERO : FP_SUBNORMAL;
}
inline bool signbit_impl(float x, native_tag) { return (tools::bits_of(x) >> 31) != 0; }

// The x87 extended format by its fields, as the x87 unit itself reads
// them: the exponent field all ones with the significand 1.0 is infinity
// and with anything else a NaN (the pseudo-infinity without the explicit
// bit included, which the unit refuses as an operand); a zero exponent
// field is a zero or a subnormal, unless the explicit bit is set, a
// pseudo-subnormal whose value is at least the smallest normal value and
// which the unit's comparisons take as that value; any other exponent
// without the explicit bit (an unnormal) is refused as an operand and
// counted as a NaN. A comparison with itself would raise the invalid
// operation for a signalling NaN; reading the fields raises nothing. The
// exported long double predicates are made of this; the kernels keep the
// standard predicates on their long doubles, which they hold in x87
// registers, where reading the bits would cost a store and a load.
inline int fpclassify_of_fields(long double x) {
  const tools::extended_bits b = tools::bits_of(x);
  const unsigned field = b.sign_exponent & 0x7fffu;
  const bool explicit_bit = (b.significand >> 63) != 0;
  if (field == 0x7fffu) return b.significand == 0x8000000000000000ULL ? FP_INFINITE : FP_NAN;
  if (field == 0) return explicit_bit ? FP_NORMAL : b.significand == 0 ? FP_ZERO : FP_SUBNORMAL;
  return explicit_bit ? FP_NORMAL : FP_NAN;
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
