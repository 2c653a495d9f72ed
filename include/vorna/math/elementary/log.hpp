// ln x in long double, on the reduction and in the fixed point of
// log_reduction.hpp: x's significand and exponent from its bits, the fixed
// reduction and sum, and one rounding to long double. x = 1 gives +0
// exactly; what is not a positive finite value goes to log_special (NaN
// stays NaN, +inf gives +inf, +-0 give -inf, negative values NaN).
#ifndef VORNA_MATH_ELEMENTARY_LOG_HPP
#define VORNA_MATH_ELEMENTARY_LOG_HPP

#include <cstdint>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_reduction.hpp"

namespace vorna {
namespace math {
namespace elementary {

// ln x.
inline long double log(long double x) {
  using namespace log_detail;
  std::uint64_t significand;
  int field;
  if (!positive_finite(x, significand, field)) return log_special(x);
  if (significand == std::uint64_t{1} << 63 && field == 16383) return 0;  // x = 1
  return to_long_double(fixed_sum(fixed_reduce(significand, field)));
}

// ln x as hi + lo, within about 2^-76 relative: the fixed sum of log
// before its one rounding, hi its high word and lo the next 63 bits, both
// converted exactly (hi is a multiple of the sum's unit times 2^64, with at
// most 64 significant bits). For a kernel that multiplies a logarithm by a
// large factor and needs its bits beyond the 64th, at the cost of log
// itself; what log_extended carries further (2^-87) it does not.
__attribute__((always_inline)) inline extended log_parts(long double x) {
  using namespace log_detail;
  std::uint64_t significand;
  int field;
  if (!positive_finite(x, significand, field)) return {log_special(x), 0};
  if (significand == std::uint64_t{1} << 63 && field == 16383) return {0, 0};  // x = 1
  const fixed_log sum = fixed_sum(fixed_reduce(significand, field));
  const fixed_point::long_double_parts p = fixed_point::parts_of(sum.value, sum.units);
  return {p.high, p.low};
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
