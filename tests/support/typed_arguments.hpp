// The arguments of the float and long double exports made from doubles,
// and the 64 bits that stand for a result of any type: shared by the table
// of exports that the reliability tests walk and by the agreement checks,
// which call the exports of libraries they load themselves.
#ifndef VORNA_TESTS_SUPPORT_TYPED_ARGUMENTS_HPP
#define VORNA_TESTS_SUPPORT_TYPED_ARGUMENTS_HPP

#include <cstdint>

#include "vorna/math/tools/bits.hpp"

namespace vorna_reliability {

inline std::uint64_t bits_of(double v) { return vorna::math::tools::bits_of(v); }
inline double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }

// The arguments of the float and long double exports, made from the
// double arguments on their bits, so that no conversion by the caller's
// modes (a rounding direction, denormals-are-zero, an unmasked invalid
// operation on a signalling NaN) changes what an export is called with.
// A double within float's range, subnormals included, gives the float its
// leading bits make (truncation toward zero; the NaNs stay NaNs, of the
// same sign); any other double gives the float of its top 32 bits, so that
// uniform bit patterns stay uniform bit patterns of float.
inline float float_argument(double v) {
  const std::uint64_t b = bits_of(v);
  const std::uint32_t sign = static_cast<std::uint32_t>(b >> 32) & 0x80000000u;
  const int field = static_cast<int>((b >> 52) & 0x7ff);
  const std::uint64_t fraction = b & 0x000fffffffffffffULL;
  std::uint32_t f;
  if (field == 0x7ff)
    f = sign | 0x7f800000u | static_cast<std::uint32_t>(fraction >> 29) | (fraction ? 1u : 0u);
  else if (field == 0 && fraction == 0)
    f = sign;
  else if (field >= 1023 - 126 && field <= 1023 + 127)
    f = sign | static_cast<std::uint32_t>(field - 1023 + 127) << 23 |
        static_cast<std::uint32_t>(fraction >> 29);
  else if (field >= 1023 - 149 && field < 1023 - 126)
    f = sign |
        static_cast<std::uint32_t>(((fraction | (1ULL << 52)) >> 29) >> (1023 - 126 - field));
  else
    f = static_cast<std::uint32_t>(b >> 32);
  return vorna::math::tools::float_of(f);
}

// The long double of the same value, on the bits (a signalling NaN stays
// one, with its payload).
inline long double long_double_argument(double v) {
  const std::uint64_t b = bits_of(v);
  const std::uint16_t sign = static_cast<std::uint16_t>((b >> 48) & 0x8000u);
  int field = static_cast<int>((b >> 52) & 0x7ff);
  std::uint64_t fraction = b & 0x000fffffffffffffULL;
  vorna::math::tools::extended_bits e;
  if (field == 0x7ff) {
    e = {(1ULL << 63) | (fraction << 11), static_cast<std::uint16_t>(sign | 0x7fff)};
  } else if (field == 0 && fraction == 0) {
    e = {0, sign};
  } else {
    if (field == 0) {  // a subnormal double is a normal long double
      const int shift = __builtin_clzll(fraction) - 11;
      fraction = (fraction << shift) & 0x000fffffffffffffULL;
      field = 1 - shift;
    }
    e = {(1ULL << 63) | (fraction << 11),
         static_cast<std::uint16_t>(sign | (field - 1023 + 16383))};
  }
  return vorna::math::tools::long_double_of(e);
}

// The 64 bits an entry's call gives for a float result (its 32 bits) and a
// long double one (its significand with the word of sign and exponent
// folded in), and for the value of lgamma_r with the sign it wrote.
inline std::uint64_t result_bits(float v) { return vorna::math::tools::bits_of(v); }
inline std::uint64_t result_bits(double v) { return bits_of(v); }
inline std::uint64_t result_bits(long double v) {
  const vorna::math::tools::extended_bits e = vorna::math::tools::bits_of(v);
  return e.significand ^ (static_cast<std::uint64_t>(e.sign_exponent) * 0x9e3779b97f4a7c15ull);
}
template <class T>
inline std::uint64_t with_sign(T v, int sign) {
  return result_bits(v) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sign)) << 40);
}

}  // namespace vorna_reliability

#endif
