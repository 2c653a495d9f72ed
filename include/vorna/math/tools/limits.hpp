// Limits of the floating types.
//
// Kernel thresholds (where a series takes over, where overflow is declared,
// when an iteration stops) are built from these values, so each is written
// exactly: as a hex-float literal wherever the value is not a short decimal.
#ifndef VORNA_MATH_TOOLS_LIMITS_HPP
#define VORNA_MATH_TOOLS_LIMITS_HPP

#include <limits>

namespace vorna {
namespace math {
namespace tools {

template <class T>
constexpr T max_value();
template <class T>
constexpr T min_value();
template <class T>
constexpr T epsilon();
template <class T>
constexpr T root_epsilon();
template <class T>
constexpr T forth_root_epsilon();
template <class T>
constexpr T log_max_value();
template <class T>
constexpr int digits();

// Largest finite float, 3.40282347e38.
template <>
constexpr float max_value<float>() {
  return 0x1.fffffep+127f;
}
// Smallest normal float, 2^-126 (not the smallest denormal).
template <>
constexpr float min_value<float>() {
  return 0x1p-126f;
}
// Largest finite double, 1.7976931348623157e308.
template <>
constexpr double max_value<double>() {
  return 0x1.fffffffffffffp+1023;
}
// Smallest normal double, 2^-1022 (not the smallest denormal).
template <>
constexpr double min_value<double>() {
  return 0x1p-1022;
}
// Largest finite long double: all 64 significand bits set, biased exponent
// 32766; about 1.189731495357231765e4932.
template <>
constexpr long double max_value<long double>() {
  return 0xFFFFFFFFFFFFFFFFp+16320L;
}
// Smallest normal long double, 2^-16382.
template <>
constexpr long double min_value<long double>() {
  return 0x1p-16382L;
}

template <>
constexpr double epsilon<double>() {
  return std::numeric_limits<double>::epsilon();
}
template <>
constexpr long double epsilon<long double>() {
  return std::numeric_limits<long double>::epsilon();
}

// The long double nearest sqrt(2^-63), about 3.2927225399135962e-10.
// Written as its significand: the 20-digit decimal rounds to a neighbour.
template <>
constexpr long double root_epsilon<long double>() {
  return 0xB504F333F9DE6484p-95L;
}
// The long double nearest 2^(-63/4), the fourth root of epsilon, about
// 1.8145860519450700e-5. The name keeps its established spelling, "forth"
// for fourth, the one its callers know it by.
template <>
constexpr long double forth_root_epsilon<long double>() {
  return 0x9837F0518DB8A96Fp-79L;
}

// 11356, the integer part of ln(max_value<long double>()) (about 11356.52).
template <>
constexpr long double log_max_value<long double>() {
  return 11356.0L;
}

template <>
constexpr int digits<double>() {
  return std::numeric_limits<double>::digits;
}

// The float epsilon and digits, for the float companions' bit forms.
template <>
constexpr float epsilon<float>() {
  return std::numeric_limits<float>::epsilon();
}
template <>
constexpr int digits<float>() {
  return std::numeric_limits<float>::digits;
}
template <>
constexpr int digits<long double>() {
  return std::numeric_limits<long double>::digits;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
