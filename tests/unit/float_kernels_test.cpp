// The fast float kernels against the kernel route (the long double kernel
// with the 64-bit approximations, narrowed once with the checks) on the
// ends of every binade, the kernels' own thresholds and their neighbours,
// the special values and every 2^16-th bit pattern: the same bits and the
// same errno, from either errno preset. The kernel route is correctly
// rounded on all of these, so a fast path that decides wrongly, a
// threshold that sends an input to the wrong side or a reported input
// that the fast path keeps shows here. The full check of all 2^32 floats
// is devtools/vorna-exhaustive's.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "errno_presets.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/bits.hpp"

namespace {

namespace fk = vorna::math::detail::float_kernels;
using vorna::math::c_call_policy;
using vorna::testing::errno_presets;

using vorna::math::tools::bits_of;
using vorna::math::tools::float_of;

struct kernel {
  const char* name;
  float (*fast)(float);  // the overload, as the float export calls it
  float (*route)(float);
  // Bit patterns where the kernel changes its road; each is checked with
  // its neighbours.
  std::vector<std::uint32_t> thresholds;
  // Inputs where the kernel route is not correctly rounded: there the fast
  // kernel is compared with MPFR instead.
  std::vector<float> exceptions;
  int (*reference)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

std::ostream& operator<<(std::ostream& os, const kernel& k) { return os << k.name; }

const kernel kernels[] = {
    {"expm1f",
     [](float x) { return vorna::math::expm1(x, c_call_policy()); },
     fk::expm1_kernel_route,
     {fk::expm1_minus_one_from, fk::expm1_fast_from, fk::expm1_fast_from | fk::sign_bit,
      fk::expm1_identity_below, fk::expm1_identity_below | fk::sign_bit, fk::expm1_fast_below,
      fk::expm1_fast_below | fk::sign_bit},
     {},
     mpfr_expm1},
    {"log1pf",
     [](float x) { return vorna::math::log1p(x, c_call_policy()); },
     fk::log1p_kernel_route,
     {fk::log1p_minus_one, fk::log1p_fast_from, fk::log1p_fast_from | fk::sign_bit,
      fk::log1p_identity_below, fk::log1p_identity_below | fk::sign_bit, fk::log1p_table_from,
      fk::log1p_table_from | fk::sign_bit},
     // The long double logarithm of these lies on the midpoint of two
     // floats itself, and the narrowing rounds it the wrong way.
     {0x1.800006p-21f, -0x1.7ffffap-21f},
     mpfr_log1p},
    {"cbrtf",
     [](float x) { return vorna::math::cbrt(x, c_call_policy()); },
     fk::cbrt_kernel_route,
     {fk::cbrt_normal_from, fk::cbrt_normal_from | fk::sign_bit},
     {},
     mpfr_cbrt},
    {"acoshf",
     [](float x) { return vorna::math::acosh(x, c_call_policy()); },
     fk::acosh_kernel_route,
     {fk::acosh_fast_above, fk::acosh_table_from, fk::acosh_direct_from},
     {},
     mpfr_acosh},
    {"asinhf",
     [](float x) { return vorna::math::asinh(x, c_call_policy()); },
     fk::asinh_kernel_route,
     {fk::asinh_fast_from, fk::asinh_fast_from | fk::sign_bit, fk::asinh_identity_below,
      fk::asinh_identity_below | fk::sign_bit, fk::asinh_log_from,
      fk::asinh_log_from | fk::sign_bit, fk::asinh_direct_from,
      fk::asinh_direct_from | fk::sign_bit},
     {},
     mpfr_asinh},
    {"atanhf",
     [](float x) { return vorna::math::atanh(x, c_call_policy()); },
     fk::atanh_kernel_route,
     {fk::atanh_fast_from, fk::atanh_fast_from | fk::sign_bit, fk::atanh_identity_below,
      fk::atanh_identity_below | fk::sign_bit, fk::atanh_table_from,
      fk::atanh_table_from | fk::sign_bit, fk::atanh_one, fk::atanh_one | fk::sign_bit},
     {},
     mpfr_atanh},
};

// The correctly rounded float of f(x), from MPFR at 256 bits (far beyond
// what any float's distance to a midpoint needs for these inputs).
float correctly_rounded(const kernel& k, float x) {
  mpfr_t a, r;
  mpfr_init2(a, 256);
  mpfr_init2(r, 256);
  mpfr_set_flt(a, x, MPFR_RNDN);
  k.reference(r, a, MPFR_RNDN);
  const float f = mpfr_get_flt(r, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_clear(r);
  return f;
}

// The inputs: the two first and two last floats of every binade of both
// signs (the subnormals as one binade), every 2^16-th bit pattern, the
// thresholds with two neighbours on each side, and the special values.
std::vector<std::uint32_t> inputs(const kernel& k) {
  std::set<std::uint32_t> s;
  for (std::uint32_t sign : {0u, fk::sign_bit}) {
    for (std::uint32_t e = 0; e < 255; ++e) {
      const std::uint32_t first = e << 23, last = first | 0x7fffffu;
      for (std::uint32_t b : {first, first + 1, last - 1, last}) s.insert(sign | b);
    }
    s.insert(sign | fk::infinity_bits);
    s.insert(sign | 0x7fc00000u);  // a quiet NaN
    s.insert(sign | 0x7f800001u);  // a signalling NaN
  }
  for (std::uint64_t b = 0; b < (std::uint64_t(1) << 32); b += 1u << 16) s.insert(std::uint32_t(b));
  for (std::uint32_t t : k.thresholds)
    for (std::uint32_t d = 0; d <= 2; ++d) {
      s.insert(t + d);
      s.insert(t - d);
    }
  return {s.begin(), s.end()};
}

class FloatKernel : public ::testing::TestWithParam<kernel> {};

TEST_P(FloatKernel, SameBitsAndErrnoAsTheKernelRouteOrMpfrAtItsExceptions) {
  const kernel& k = GetParam();
  std::size_t compared = 0, differing = 0;
  std::ostringstream first;
  std::set<std::uint32_t> exceptions;
  for (float x : k.exceptions) exceptions.insert(bits_of(x));
  for (std::uint32_t b : inputs(k)) {
    if (exceptions.count(b)) continue;
    const float x = float_of(b);
    for (int preset : errno_presets) {
      errno = preset;
      const float fast = k.fast(x);
      const int fast_errno = errno;
      errno = preset;
      const float route = k.route(x);
      const int route_errno = errno;
      ++compared;
      // NaNs too must have the same bits: both come from the kernel route.
      const bool same = bits_of(fast) == bits_of(route) && fast_errno == route_errno;
      if (!same && ++differing <= 10)
        first << "\n  " << k.name << "(" << std::hexfloat << x << ") = " << fast << " errno "
              << fast_errno << ", the kernel route " << route << " errno " << route_errno
              << " (preset " << preset << ")";
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << compared << " calls" << first.str();
  // The exceptions: the correctly rounded result, which the kernel route
  // misses (else the input would need no exception).
  for (float x : k.exceptions) {
    const float want = correctly_rounded(k, x);
    EXPECT_EQ(bits_of(k.fast(x)), bits_of(want)) << k.name << "(" << std::hexfloat << x << ")";
    EXPECT_NE(bits_of(k.route(x)), bits_of(want)) << k.name << "(" << std::hexfloat << x << ")";
  }
  EXPECT_GT(compared, 2u * 65536u);
}

INSTANTIATE_TEST_SUITE_P(Kernels, FloatKernel, ::testing::ValuesIn(kernels),
                         [](const ::testing::TestParamInfo<kernel>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
