// The float erf: correctly rounded on every float, on the x87 unit alone.
//
// Method. With a = |x| (exact in long double), erf is odd and
//
//   erf(a)  = a P(a^2)              for a < 3/4,
//   erf(a)  = E_k(a - c_k)          for 3/4 <= a < 4, in pieces k,
//   erfc(a) = e^(-a^2) G_k(a - c_k) for 3/4 <= a < 10 (float/erfcf.hpp),
//
// the fits in float/erff_tables.hpp (its generator is
// libs/math/tables/make_erff_tables.cpp): P within 2^-52.9, the pieces E_k
// within 2^-51.8 and G_k within 2^-50.4, relative. A piece is an eighth of
// a binade, the floats whose bits share their top 12 bits, so its index is
// a shift of the bits and a - c_k is exact. a^2 is exact (a float has 24
// bits, its square at most 48), so the exponential of erfc is taken of the
// exact argument and adds only its own 2^-63; the polynomials' roundings
// at 64 bits stay below 2^-60. Where erfc = 1 - erf (a < 3/4, erfc >=
// 0.28) the error of erf weighs at most 2.5 times as much in the result,
// so every value y formed here and in erfcf.hpp is within 2^-49 y of the
// function. The rounding test (float/rounding_test.hpp) takes the bound
// 2^-47 y: if y - 2^-47 y and y + 2^-47 y round to the same float, that
// float is returned. Otherwise (the interval meets a point halfway between
// two floats: a chance of about 2^-22 per argument) the result comes from
// the kernel route: the long double kernel with the 64-bit fits, narrowed
// once.
//
// The kernel route also takes every input whose result or report is the
// error contract's: NaN, the infinities, the zeros and |x| < 2^-125, whose
// results lie at the subnormal range (narrowing reports ERANGE there). For
// |x| >= 4, erfc(|x|) < 1.6e-8 is below a quarter of the float spacing
// under 1 (2^-24), so erf rounds to +-1.
//
// No SSE instruction that reads MXCSR is executed: the tests on x are
// integer tests of its bits, the arithmetic is the x87 unit's (the doubles
// of the tables are its memory operands), and the rounding to float is the
// x87 store, under the library's x87 modes (64-bit precision, to nearest).
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ERFF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ERFF_HPP

#include <cstdint>
#include <cstring>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/float/erff_tables.hpp"
#include "vorna/math/special_functions/float/rounding_test.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_erf {

using tools::bits_of;
using tools::float_of;

// Bit patterns of |x|: 2^-125, 3/4, 4.
constexpr std::uint32_t tiny_key = 0x01000000u;
constexpr std::uint32_t small_limit = 0x3f400000u;
constexpr std::uint32_t erf_one_limit = 0x40800000u;
constexpr std::uint32_t infinity_bits = 0x7f800000u;

// The relative bound of the rounding test (see above).
constexpr long double relative_bound = 0x1p-47L;

// |x| on the x87 stack, from the bits of |x|.
inline long double widened_magnitude(std::uint32_t ax) {
  return tools::widened_on_x87(float_of(ax));
}

static_assert(erff_tables::small_degree == 9 && erff_tables::piece_degree == 9,
              "the fits are evaluated as polynomials of degree 9");
static_assert(erff_tables::erf_last_key + 1 == (erf_one_limit >> 20),
              "the pieces of erf end where erf rounds to 1");
static_assert(erff_tables::first_key == (small_limit >> 20), "the pieces start at 3/4");
static_assert(erff_tables::last_key >= (0x41130000u >> 20), "the pieces of erfc reach 9.1875");

// c[0] + c[1] t + ... + c[9] t^9 in Estrin's form: the powers and the four
// pairs are formed side by side, so the chain of dependent steps is short.
__attribute__((always_inline)) inline long double polynomial9(const double (&c)[10],
                                                              long double t) {
  const long double t2 = t * t;
  const long double t4 = t2 * t2;
  const long double t8 = t4 * t4;
  const long double q0 = c[0] + c[1] * t;
  const long double q1 = c[2] + c[3] * t;
  const long double q2 = c[4] + c[5] * t;
  const long double q3 = c[6] + c[7] * t;
  const long double q4 = c[8] + c[9] * t;
  const long double r0 = q0 + q1 * t2;
  const long double r1 = q2 + q3 * t2;
  return (r0 + r1 * t4) + q4 * t8;
}

// erf(a) for 0 < a < 3/4.
__attribute__((always_inline)) inline long double small_erf(long double a) {
  return a * polynomial9(erff_tables::small, a * a);
}

// erf(a) for 3/4 <= a < 4, ax the bits of a.
__attribute__((always_inline)) inline long double middle_erf(std::uint32_t ax, long double a) {
  const erff_tables::piece& p = erff_tables::erf_pieces[(ax >> 20) - erff_tables::first_key];
  return polynomial9(p.c, a - p.centre);  // a - centre exact, as below
}

// erfc(a) for 3/4 <= a < 10, ax the bits of a.
__attribute__((always_inline)) inline long double erfc_tail(std::uint32_t ax, long double a) {
  const erff_tables::piece& p = erff_tables::pieces[(ax >> 20) - erff_tables::first_key];
  const long double t = a - p.centre;  // exact: centre is a in one more bit
  const long double g = polynomial9(p.c, t);
  return routines::exp(-(a * a)) * g;
}

__attribute__((always_inline)) inline bool rounds_once(long double y, float& r) {
  return float_kernels::rounds_once(y, relative_bound, r);
}

// The kernel route: the long double kernel with the 64-bit fits (the
// entry of the long double erf and erfc), narrowed once to float with the
// checks of the error contract. A template, so that only a program that
// calls the overloads instantiates the long double entry and the
// initializer that fills its tables at load.
template <class Float>
__attribute__((noinline, cold)) inline Float kernel_route(Float x, bool complement) {
  const char* function =
      complement ? "vorna::math::erfc<%1%>(%1%, %1%)" : "vorna::math::erf<%1%>(%1%, %1%)";
  return policies::checked_narrowing_cast<Float, promoted_call_policy>(
      detail::erf_entry(static_cast<long double>(x), complement, function), function);
}

}  // namespace float_erf
}  // namespace detail

template <class Policy>
inline float erf(float x, const Policy&) {
  namespace fe = detail::float_erf;
  const std::uint32_t b = fe::bits_of(x);
  const std::uint32_t ax = b & 0x7fffffffu;
  const std::uint32_t sign = b ^ ax;
  if (ax - fe::tiny_key >= fe::infinity_bits - fe::tiny_key) return fe::kernel_route(x, false);
  if (ax >= fe::erf_one_limit) return fe::float_of(sign | 0x3f800000u);
  const long double a = fe::widened_magnitude(ax);
  const long double y = ax < fe::small_limit ? fe::small_erf(a) : fe::middle_erf(ax, a);
  float r;
  if (!fe::rounds_once(y, r)) return fe::kernel_route(x, false);
  return fe::float_of(fe::bits_of(r) | sign);
}

}  // namespace math
}  // namespace vorna

#endif
