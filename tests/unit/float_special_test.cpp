// The float overloads of erf, erfc, tgamma and lgamma
// (special_functions/float/): on the
// ends of every binade, the thresholds where the method changes and a sweep
// of every 2^16-th bit pattern, each result and errno must equal those of
// the kernel route (the long double kernel with the 64-bit fits, narrowed
// once), which the overloads reproduce wherever it is correctly rounded.
// The values formed before the rounding test are held to the bound the
// test assumes, against MPFR. All 2^32 floats are checked against MPFR by
// devtools/vorna-exhaustive.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "errno_presets.hpp"
#include "mpfr_number.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/tools/bits.hpp"

namespace {

namespace vm = vorna::math;
namespace fe = vorna::math::detail::float_erf;
namespace fg = vorna::math::detail::float_gamma;
namespace fl = vorna::math::detail::float_lgamma;
using vorna::testing::errno_presets;
using vorna::testing::mpfr_number;

using vorna::math::tools::bits_of;
using vorna::math::tools::float_of;

// The inputs on which the overloads meet the kernel route: the first two
// and last two floats of every binade of both signs (zeros, the subnormal
// binade, infinities and NaNs included), every 2^16-th bit pattern, and
// every float within 2 of each of the function's edges (thresholds and
// boundaries of its fits, as bit patterns of |x|), of both signs.
std::vector<std::uint32_t> comparison_inputs(const std::vector<std::uint32_t>& edges) {
  std::vector<std::uint32_t> v;
  for (std::uint32_t sign : {0u, 0x80000000u}) {
    for (std::uint32_t e = 0; e <= 255; ++e)
      for (std::uint32_t m : {0u, 1u, 0x7ffffeu, 0x7fffffu}) v.push_back(sign | e << 23 | m);
    for (std::uint32_t edge : edges)
      for (std::uint32_t d = 0; d <= 4; ++d) v.push_back(sign | (edge - 2 + d));
  }
  for (std::uint64_t b = 0; b < (std::uint64_t(1) << 32); b += 1u << 16)
    v.push_back(static_cast<std::uint32_t>(b) | 0x1234u);
  return v;
}

// erf and erfc: their thresholds and the ends of the pieces (bit patterns
// k << 20 from 2^-126 to 16).
std::vector<std::uint32_t> erf_edges() {
  std::vector<std::uint32_t> edges = {fe::tiny_key, fe::small_limit, fe::erf_one_limit,
                                      fe::erfc_normal_limit};
  for (std::uint32_t key = 0x008; key <= 0x418; ++key) edges.push_back(key << 20);
  return edges;
}

// tgamma: its thresholds, the integers up to 45 (the poles, the ends of the
// recurrence's steps, the factorials) and the floats where Gamma nears the
// overflow limit and 2^-126.
std::vector<std::uint32_t> gamma_edges() {
  std::vector<std::uint32_t> edges = {fg::tiny_limit,      fg::overflow_limit,
                                      fg::underflow_limit, 0x420c2000u /* 35.03 */,
                                      0x3e800000u,         0x3f000000u};
  for (int k = 1; k <= 45; ++k) edges.push_back(bits_of(static_cast<float>(k)));
  for (int k = 1; k <= 45; ++k) edges.push_back(bits_of(k + 0.5f));
  return edges;
}

// lgamma: the ends of its methods (16, 2^121, 2^23 among the negative
// arguments), the integers, the zeros 1 and 2, and the floats around the
// zeros of ln |Gamma| on the negative axis.
std::vector<std::uint32_t> lgamma_edges() {
  std::vector<std::uint32_t> edges = gamma_edges();
  for (std::uint32_t e : {0x41800000u, 0x7c000000u, 0x4b000000u, 0x3f000000u}) edges.push_back(e);
  for (float zero : {2.4570247f, 2.7476826f, 3.1435809f, 3.9552943f, 4.0393618f, 4.9915446f,
                     5.0082182f, 5.9986075f, 6.0013853f, 6.9998015f, 7.0001983f, 7.9999752f,
                     8.0000248f, 8.9999972f, 9.0000028f})
    edges.push_back(bits_of(zero));
  return edges;
}

struct Outcome {
  std::uint32_t bits;
  int error;
};

template <class F>
Outcome outcome(F f, float x, int preset) {
  errno = preset;
  const float r = f(x);
  const Outcome o{bits_of(r), errno};
  errno = 0;
  return o;
}

float erf_overload(float x) { return vm::erf(x, vm::c_call_policy()); }
float erfc_overload(float x) { return vm::erfc(x, vm::c_call_policy()); }
float erf_kernel_route(float x) {
  return vm::policies::checked_narrowing_cast<float, vm::promoted_call_policy>(
      vm::erf(static_cast<long double>(x), vm::promoted_call_policy()), "erf");
}
float erfc_kernel_route(float x) {
  return vm::policies::checked_narrowing_cast<float, vm::promoted_call_policy>(
      vm::erfc(static_cast<long double>(x), vm::promoted_call_policy()), "erfc");
}
float tgamma_overload(float x) { return vm::tgamma(x, vm::c_call_policy()); }
float lgamma_overload(float x) { return vm::lgamma(x, vm::c_call_policy()); }
float lgamma_kernel_route(float x) {
  return vm::policies::checked_narrowing_cast<float, vm::promoted_call_policy>(
      vm::lgamma(static_cast<long double>(x), vm::promoted_call_policy()), "lgamma");
}
float tgamma_kernel_route(float x) {
  return vm::policies::checked_narrowing_cast<float, vm::promoted_call_policy>(
      vm::tgamma(static_cast<long double>(x), vm::promoted_call_policy()), "tgamma");
}

TEST(FloatSpecial, OverloadsEqualTheKernelRoute) {
  struct Pair {
    const char* name;
    float (*overload)(float);
    float (*kernel_route)(float);
    std::vector<std::uint32_t> edges;
  } pairs[] = {{"erf", erf_overload, erf_kernel_route, erf_edges()},
               {"erfc", erfc_overload, erfc_kernel_route, erf_edges()},
               {"tgamma", tgamma_overload, tgamma_kernel_route, gamma_edges()},
               {"lgamma", lgamma_overload, lgamma_kernel_route, lgamma_edges()}};
  for (const Pair& p : pairs) {
    const std::vector<std::uint32_t> inputs = comparison_inputs(p.edges);
    int differences = 0;
    for (std::uint32_t b : inputs)
      for (int preset : errno_presets) {
        const Outcome fast = outcome(p.overload, float_of(b), preset);
        const Outcome route = outcome(p.kernel_route, float_of(b), preset);
        const bool both_nan =
            (fast.bits & 0x7fffffffu) > 0x7f800000u && (route.bits & 0x7fffffffu) > 0x7f800000u;
        if ((fast.bits == route.bits || both_nan) && fast.error == route.error) continue;
        if (++differences <= 10)
          ADD_FAILURE() << p.name << "(" << float_of(b) << " = 0x" << std::hex << b
                        << "): overload 0x" << fast.bits << " errno " << std::dec << fast.error
                        << ", kernel route 0x" << std::hex << route.bits << " errno " << std::dec
                        << route.error << " (errno preset " << preset << ")";
      }
    EXPECT_EQ(differences, 0) << p.name << " over " << inputs.size() << " inputs";
  }
}

// The sign of Gamma that the overload with a sign stores, against the
// kernel route's, on the same inputs (the kernel route leaves it alone at
// a pole; both start from a value neither stores).
TEST(FloatSpecial, LgammaSignEqualsTheKernelRoute) {
  int differences = 0;
  for (std::uint32_t b : comparison_inputs(lgamma_edges())) {
    int fast = 7, route = 7;
    (void)vm::lgamma(float_of(b), &fast, vm::c_call_policy());
    (void)vm::policies::checked_narrowing_cast<float, vm::promoted_call_policy>(
        vm::lgamma(static_cast<long double>(float_of(b)), &route, vm::promoted_call_policy()),
        "lgamma");
    if (fast != route && ++differences <= 10)
      ADD_FAILURE() << "lgamma(" << float_of(b) << "): sign " << fast << ", kernel route " << route;
  }
  errno = 0;
  EXPECT_EQ(differences, 0);
}

// |y - exact| / |exact|.
double relative_error(long double y, mpfr_number& exact) {
  mpfr_number error(vorna::testing::precision{160});
  mpfr_set_ld(error, y, MPFR_RNDN);
  mpfr_sub(error, error, exact, MPFR_RNDN);
  mpfr_div(error, error, exact, MPFR_RNDN);
  return std::abs(mpfr_get_d(error, MPFR_RNDN));
}

// The value each path forms before its rounding test, against MPFR: the
// test rounds y +- 2^-47 y, so y must lie within that of the function; the
// header claims 2^-49, which is what is held here. The inputs are every
// 2^11-th float of each path's range; the ends of the pieces come from
// the comparison above.
TEST(FloatSpecial, ErfValuesBeforeRoundingWithinTheirBound) {
  enum class form {
    erf_small,
    erf_middle,
    erfc_small,
    erfc_small_negative,
    erfc_tail,
    erfc_tail_negative
  };
  struct Range {
    form f;
    std::uint32_t first, last;  // bit patterns of a = |x|
  } ranges[] = {
      {form::erf_small, 0x34000000u, fe::small_limit - 1},  // from 2^-23
      {form::erf_small, fe::tiny_key, fe::tiny_key + (1u << 23)},
      {form::erf_middle, fe::small_limit, fe::erf_one_limit - 1},
      {form::erfc_small, 0x30000000u, fe::small_limit - 1},
      {form::erfc_small_negative, 0x30000000u, fe::small_limit - 1},
      {form::erfc_tail, fe::small_limit, fe::erfc_normal_limit - 1},
      {form::erfc_tail_negative, fe::small_limit, fe::erf_one_limit - 1},
  };
  mpfr_number exact(vorna::testing::precision{160});
  for (const Range& r : ranges) {
    double worst = 0;
    std::uint32_t worst_bits = 0;
    for (std::uint64_t b = r.first; b <= r.last; b += 1u << 11) {
      const std::uint32_t ax = static_cast<std::uint32_t>(b);
      const long double a = float_of(ax);
      long double y = 0;
      mpfr_set_flt(exact, float_of(ax), MPFR_RNDN);
      switch (r.f) {
        case form::erf_small:
          y = fe::small_erf(a);
          mpfr_erf(exact, exact, MPFR_RNDN);
          break;
        case form::erf_middle:
          y = fe::middle_erf(ax, a);
          mpfr_erf(exact, exact, MPFR_RNDN);
          break;
        case form::erfc_small:
          y = 1 - fe::small_erf(a);
          mpfr_erfc(exact, exact, MPFR_RNDN);
          break;
        case form::erfc_small_negative:
          y = 1 + fe::small_erf(a);
          mpfr_neg(exact, exact, MPFR_RNDN);
          mpfr_erfc(exact, exact, MPFR_RNDN);
          break;
        case form::erfc_tail:
          y = fe::erfc_tail(ax, a);
          mpfr_erfc(exact, exact, MPFR_RNDN);
          break;
        case form::erfc_tail_negative:
          y = 2 - fe::erfc_tail(ax, a);
          mpfr_neg(exact, exact, MPFR_RNDN);
          mpfr_erfc(exact, exact, MPFR_RNDN);
          break;
      }
      const double e = relative_error(y, exact);
      if (e > worst) {
        worst = e;
        worst_bits = ax;
      }
    }
    EXPECT_LE(worst, 0x1p-49) << "form " << static_cast<int>(r.f)
                              << ", worst at a = " << float_of(worst_bits);
  }
}

// The same for tgamma's value: every 2^13-th float with 2^-127 <= |x| < 42
// (x < 35.0625), poles apart, against MPFR; the header claims 2^-53.5,
// which the float log-gamma function relies on as well.
TEST(FloatSpecial, GammaValueBeforeRoundingWithinItsBound) {
  mpfr_number exact(vorna::testing::precision{160});
  for (std::uint32_t sign : {0u, 0x80000000u}) {
    double worst = 0;
    float worst_x = 0;
    const std::uint32_t last = sign ? fg::underflow_limit : fg::overflow_limit;
    for (std::uint32_t ax = fg::tiny_limit; ax < last; ax += 1u << 13) {
      const float x = float_of(sign | ax);
      if (sign && ax >= fg::one_bits && !fg::has_fraction(ax)) continue;
      const long double y = fg::gamma_value(x, ax, sign != 0);
      mpfr_set_flt(exact, x, MPFR_RNDN);
      mpfr_gamma(exact, exact, MPFR_RNDN);
      const double e = relative_error(y, exact);
      if (e > worst) {
        worst = e;
        worst_x = x;
      }
    }
    EXPECT_LE(worst, 0x1.6a09e6p-54) << "worst at x = " << worst_x;  // 2^-53.5
  }
}

// lgamma's values before rounding, against MPFR: on the positive axis
// within 2^-51 relative (the header claims 2^-52; the rounding test takes
// 2^-49), on every 2^10-th float of the pieces' range [1/2, 16) and every
// 2^16-th from 2^-126 to 2^121; on the negative axis within 2^-53.5 + 2^-60 |y|
// (the test takes 2^-53 + 2^-58 |y|), on every 2^14-th float from -16 to
// -2^-126 and every 2^15-th from -2^23 to -16, poles apart.
TEST(FloatSpecial, LgammaValuesBeforeRoundingWithinTheirBounds) {
  struct Range {
    std::uint32_t first, last, step;
    bool negative;
  } ranges[] = {
      {fl::half_bits, fl::stirling_limit, 1u << 10, false},
      {fl::normal_limit, fl::overflow_limit, 1u << 16, false},
      {fl::normal_limit, fl::stirling_limit, 1u << 14, true},
      {fl::stirling_limit, fg::integer_bits, 1u << 15, true},
  };
  mpfr_number exact(vorna::testing::precision{160}), error(vorna::testing::precision{160});
  for (const Range& r : ranges) {
    double worst = 0;  // relative, or the absolute error's share of the bound
    float worst_x = 0;
    for (std::uint32_t ax = r.first; ax < r.last; ax += r.step) {
      if (r.negative && ax >= fg::one_bits && !fg::has_fraction(ax)) continue;
      const float x = float_of(ax | (r.negative ? 0x80000000u : 0u));
      const long double y = r.negative ? fl::negative_value(x, ax) : fl::positive_value(x, ax);
      int sign;
      mpfr_set_flt(exact, x, MPFR_RNDN);
      mpfr_lgamma(exact, &sign, exact, MPFR_RNDN);
      double e;
      if (r.negative) {
        mpfr_set_ld(error, y, MPFR_RNDN);
        mpfr_sub(error, error, exact, MPFR_RNDN);
        const long double size = y < 0 ? -y : y;
        e = std::abs(mpfr_get_d(error, MPFR_RNDN)) /
            static_cast<double>(0x1.6a09e6p-54L + 0x1p-60L * size);
      } else {
        e = relative_error(y, exact) / 0x1p-51;
      }
      if (e > worst) {
        worst = e;
        worst_x = x;
      }
    }
    EXPECT_LE(worst, 1.0) << "share of the bound, worst at x = " << worst_x;
  }
}

}  // namespace
