// The natural logarithm of the float kernels, which compute in SSE double
// arithmetic (acosh, asinh, atanh, log1p): ln(hi + lo) for a double pair,
// by the table reduction of float_log.hpp. Code that includes this runs
// under the full mode guard (tools::in_library_modes): its arithmetic
// reads MXCSR.
//
// ln(hi + lo), hi = 2^e m with m in [1, 2) read exactly from hi's bits,
// c_i and k as in float_log.hpp, z = (hi + lo) c_i 2^-e - 1:
// - m = m_h + m_l with m_h the upper 44 bits of m: m_h c_i (9 bits) is
//   exact, and so is m_h c_i - 1 (within 2^-8 of 0); m_l c_i is exact
//   too, lo c_i 2^-e below 2^-53: z is rounded once, within 2^-61.
// - ln(1 + z) = z + z^2 Q(z) to degree 7, within 2^-67, its roundings of
//   terms below 2^-17 below 2^-69.
// - k ln2_hi + t_hi and the rest each round once or twice (2^-52 of
//   their magnitudes) and their sum once: as nothing cancels by more
//   than a factor 2 (float_log.hpp), and |ln(hi + lo)| >= 2^-8.01 where
//   the kernels call it, the result is within 2^-50.4 of its value,
//   relative.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_DOUBLE_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_DOUBLE_HPP

#include <cstdint>

#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/special_functions/float/float_log.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// For hi a positive normal double, |lo| <= ulp(hi)/2.
inline double log_of_pair(double hi, double lo) {
  namespace lt = elementary::log_tables;
  constexpr std::uint64_t fraction_bits = 0x000fffffffffffffull;
  constexpr std::uint64_t one_bits = 0x3ff0000000000000ull;
  const std::uint64_t b = tools::bits_of(hi);
  const int e = static_cast<int>(b >> 52) - 1023;
  const int i = static_cast<int>(b >> 44) & 255;
  const lt::entry& en = lt::table[i];
  const std::uint64_t fraction = b & fraction_bits;
  const double m = tools::double_of(fraction | one_bits);
  const double m_h = tools::double_of((fraction & ~std::uint64_t(0x1ff)) | one_bits);
  const double m_l = m - m_h;
  const double scale =
      tools::double_of(tools::bits_of(en.c) - (static_cast<std::uint64_t>(std::int64_t(e)) << 52));
  const double z = (m_h * en.c - 1.0) + (m_l * en.c + lo * scale);
  const double k = e + (i >= lt::halving_index ? 1 : 0);
  const double high = k * lt::ln2_hi + en.t_hi;
  const double rest = log1p_quadratic_part_7(z) + (k * lt::ln2_lo + en.t_lo);
  return high + (z + rest);
}

// 1 + u as a pair, by Knuth's two-sum, and its logarithm.
inline double log1p_of_double(double u) {
  const double s = 1.0 + u;
  const double v = s - 1.0;
  const double lo = (1.0 - (s - v)) + (u - v);
  return log_of_pair(s, lo);
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
