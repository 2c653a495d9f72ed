// ln x in long double, on the reduction and in the fixed point of
// log_reduction.hpp: x's significand and exponent from its bits, the fixed
// reduction and sum, and one rounding to long double. x = 1 gives +0
// exactly; what is not a positive finite value goes to log_special (NaN
// stays NaN, +inf gives +inf, +-0 give -inf, negative values NaN).
#ifndef VORNA_MATH_ELEMENTARY_LOG_HPP
#define VORNA_MATH_ELEMENTARY_LOG_HPP

#include <cstdint>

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

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
