// The float erfc: correctly rounded on every float, on the x87 unit alone.
//
// The same fits and bounds as the float erf (float/erff.hpp), with a = |x|:
//
//   x >= 3/2:   erfc(x) = e^(-a^2) G(a), relative to the result itself;
//   3/4 <= x < 3/2:  erfc(x) = 1 - E_k(a), erf's pieces: 1 - E_k is exact
//               (E_k >= 0.71, Sterbenz), and E_k's error, within 2^-51.8
//               of erf <= 1, is within 2^-46.9 of erfc >= erfc(3/2) =
//               0.0339 relative; the rounding test takes 2^-46 here, and
//               no exponential is needed;
//   |x| < 3/4:  erfc(x) = 1 - erf(x) = 1 -+ a P(a^2), at least 0.28;
//   x <= -3/4:  erfc(x) = 2 - erfc(a), at least 1.
//
// From 9.1875 on erfc(x) < 2^-125.8 nears the subnormal range, where the
// narrowing reports ERANGE, and the kernel route takes it; so it does NaN,
// the infinities and the zeros. For x <= -4, 2 - erfc(4) is within 1.6e-8
// of 2, under a quarter of the float spacing below 2, so the result is 2.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ERFCF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ERFCF_HPP

#include "vorna/math/special_functions/float/erff.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_erf {

// Bit pattern of 9.1875.
constexpr std::uint32_t erfc_normal_limit = 0x41130000u;
// Bit pattern of 3/2, below which erfc is 1 - erf from erf's pieces, and
// the rounding test's bound there (see above).
constexpr std::uint32_t erfc_by_erf_limit = 0x3fc00000u;
constexpr long double erfc_by_erf_bound = 0x1p-46L;
constexpr std::uint32_t erfc_underflows_from = 0x41300000u;  // 11
constexpr std::uint32_t erfc_exact_zero_from = 0x42dc0000u;  // 110

}  // namespace float_erf
}  // namespace detail

template <class Policy>
inline float erfc(float x, const Policy&) {
  namespace fe = detail::float_erf;
  const std::uint32_t b = fe::bits_of(x);
  const std::uint32_t ax = b & 0x7fffffffu;
  const bool negative = b != ax;
  if (ax - 1 >= fe::infinity_bits - 1) return fe::kernel_route(x, true);
  if (negative ? ax >= fe::erf_one_limit : ax >= fe::erfc_normal_limit) {
    if (negative) return 2.0f;
    // From 11 on erfc(x) < 1.5e-54 lies below half the least subnormal
    // float, and from the long double kernel's limit of 110 on erfc is
    // taken as exactly 0: the kernel route's underflow report, and then
    // its plain zero, without its long double erfc.
    if (ax >= fe::erfc_exact_zero_from) return 0.0f;
    if (ax >= fe::erfc_underflows_from)
      return policies::raise_underflow_error<float>("vorna::math::erfc<%1%>(%1%, %1%)", nullptr,
                                                    promoted_call_policy());
    return fe::kernel_route(x, true);
  }
  const long double a = fe::widened_magnitude(ax);
  long double y;
  float r;
  if (!negative && ax >= fe::small_limit && ax < fe::erfc_by_erf_limit) {
    y = 1 - fe::middle_erf(ax, a);
    if (!detail::float_kernels::rounds_once(y, fe::erfc_by_erf_bound, r))
      return fe::kernel_route(x, true);
    return r;
  }
  if (ax < fe::small_limit) {
    const long double p = fe::small_erf(a);
    y = negative ? 1 + p : 1 - p;
  } else {
    const long double q = fe::erfc_tail(ax, a);
    y = negative ? 2 - q : q;
  }
  if (!fe::rounds_once(y, r)) return fe::kernel_route(x, true);
  return r;
}

}  // namespace math
}  // namespace vorna

#endif
