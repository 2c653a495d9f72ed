// The library's own exponential routines against MPFR: exp, exp_extended
// and expm1 over the arguments the kernels pass them, over the whole
// domain, and at the overflow and underflow limits, where the scaling by
// 2^k is most delicate; then the special values, with errno untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "routine_sweep.hpp"
#include "vorna/math/elementary/exp.hpp"

namespace {

using namespace vorna::testing;
namespace el = vorna::math::elementary;

long double call_exp(long double x, long double) { return el::exp(x); }
long double call_exp_extended(long double hi, long double lo) { return el::exp_extended(hi, lo); }
long double call_expm1(long double x, long double) { return el::expm1(x); }

// ln of the largest long double, 16384 ln 2, rounded; e^x overflows just
// above it. Below -16382 ln 2 results are subnormal; below -16446 ln 2 they
// round to 0.
constexpr long double ln_max = 11356.523406294143949491931077970765L;
constexpr long double ln_min_normal = -11355.137111933024058873096613727848L;
constexpr long double ln_half_min_subnormal = -11399.498531488860558675799469501172L;

std::vector<routine_input> negated(std::vector<routine_input> v) {
  for (auto& in : v) in.x = -in.x;
  return v;
}

// Pairs (hi, lo) with lo uniform in [-ulp(hi), ulp(hi)], the unevaluated
// sums exp_extended takes (pow passes y log x so).
std::vector<routine_input> with_low_parts(std::vector<routine_input> v, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  for (auto& in : v) {
    int e = 0;
    std::frexp(in.x, &e);
    const long double ulp = in.x == 0 ? 0.0L : std::ldexp(1.0L, e - 64);
    const long double u = static_cast<long double>(rng() >> 1) * 0x1p-62L - 1.0L;  // [-1, 1)
    in.y = ulp * u;
  }
  return v;
}

TEST(ElementaryExp, ArgumentsTheKernelsPass) {
  // erf and erfc: exp(-s) for s = z^2 from 0.25 to about 800 (and up to
  // 12100 for erfc's tail), and exp(-d) for the small rest d of z^2.
  routine_sweep(routine::exp, "-s, s in [0.25, 800]",
                uniform_set(-800, -0.25L, routine_samples(2000000), 1), call_exp);
  routine_sweep(routine::exp, "-s, s in [800, 12100]",
                uniform_set(-12100, -800, routine_samples(300000), 2), call_exp);
  routine_sweep(routine::exp, "-d, |d| in [2^-100, 2^-20)",
                log_uniform_set(-100, -20, true, routine_samples(500000), 3), call_exp);
  // tgamma: exp(zgh) for zgh = z + g - 1/2, g = 12.2 (lanczos17m64), from
  // g - 1/2 to about 2870 (the reflection's z reaches 2860).
  routine_sweep(routine::exp, "zgh in [11.7, 2875]",
                uniform_set(11.7L, 202, routine_samples(400000), 4) +
                    uniform_set(202, 2875, routine_samples(100000), 27),
                call_exp);
  // expm1's kernel: exp(x) for 0.5 < |x| < 11356.
  const auto wide = uniform_set(0.5L, 11356, routine_samples(250000), 5);
  routine_sweep(routine::exp, "0.5 < |x| < 11356", wide + negated(wide), call_exp);
}

TEST(ElementaryExp, WholeDomain) {
  routine_sweep(routine::exp, "x uniform in [-11400, 11357]",
                uniform_set(-11400, 11357, routine_samples(2000000), 6), call_exp);
  routine_sweep(routine::exp, "|x| log-uniform in [2^-80, 2^14)",
                log_uniform_set(-80, 14, true, routine_samples(2000000), 7), call_exp);
}

TEST(ElementaryExp, OverflowAndUnderflowLimits) {
  routine_sweep(
      routine::exp, "x near ln(LDBL_MAX)",
      uniform_set(ln_max - 0.1L, 11357, routine_samples(500000), 8) + neighbours(ln_max, 2000),
      call_exp);
  routine_sweep(
      routine::exp, "x near ln(2^-16382), the normal/subnormal boundary",
      uniform_set(ln_min_normal - 0.05L, ln_min_normal + 0.05L, routine_samples(500000), 9) +
          neighbours(ln_min_normal, 2000),
      call_exp);
  routine_sweep(routine::exp, "subnormal results, x in [-11400, -11355.2]",
                uniform_set(-11400, -11355.2L, routine_samples(1000000), 10), call_exp);
  routine_sweep(routine::exp, "x near ln(2^-16446), where results reach 0",
                uniform_set(ln_half_min_subnormal - 0.05L, ln_half_min_subnormal + 0.05L,
                            routine_samples(200000), 11) +
                    neighbours(ln_half_min_subnormal, 2000),
                call_exp);
}

TEST(ElementaryExpExtended, UnevaluatedSums) {
  // tgamma's power zgh^(z - 1/2), zgh in [10, 190]: (z - 1/2) ln zgh up to
  // about 1000.
  routine_sweep(routine::exp_of_sum, "hi in [20, 1000], |lo| <= ulp(hi)",
                with_low_parts(uniform_set(20, 1000, routine_samples(2000000), 25), 26),
                call_exp_extended);
  routine_sweep(routine::exp_of_sum, "hi uniform in [-11400, 11357], |lo| <= ulp(hi)",
                with_low_parts(uniform_set(-11400, 11357, routine_samples(3000000), 12), 13),
                call_exp_extended);
  routine_sweep(routine::exp_of_sum, "|hi| log-uniform in [2^-40, 2^14), |lo| <= ulp(hi)",
                with_low_parts(log_uniform_set(-40, 14, true, routine_samples(3000000), 14), 15),
                call_exp_extended);
  routine_sweep(routine::exp_of_sum, "hi at the limits, |lo| <= ulp(hi)",
                with_low_parts(uniform_set(ln_max - 0.1L, 11357, routine_samples(500000), 16) +
                                   uniform_set(ln_min_normal - 0.05L, ln_min_normal + 0.05L,
                                               routine_samples(500000), 17) +
                                   uniform_set(-11400, -11355.2L, routine_samples(1000000), 18),
                               19),
                call_exp_extended);
}

TEST(ElementaryExpm1, NearZero) {
  routine_sweep(routine::expm1, "|x| log-uniform in [2^-80, 1)",
                log_uniform_set(-80, 0, true, routine_samples(4000000), 20), call_expm1);
  routine_sweep(routine::expm1, "|x| log-uniform in [2^-16445, 2^-80), returned as x below 2^-64",
                log_uniform_set(-16445, -80, true, routine_samples(500000), 24), call_expm1);
}

TEST(ElementaryExpm1, WholeDomain) {
  routine_sweep(routine::expm1, "x uniform in [-46, 64]",
                uniform_set(-46, 64, routine_samples(4000000), 21), call_expm1);
  routine_sweep(routine::expm1, "x uniform in [-11400, 11357]",
                uniform_set(-11400, 11357, routine_samples(1500000), 22), call_expm1);
  // Where the method changes: |x| = 2^-64 (x returned below), -46 (-1
  // below), 64 (e^x above), and 0.5, the kernel's own switch.
  std::vector<routine_input> edges;
  for (long double at : {0x1p-64L, -0x1p-64L, -46.0L, 64.0L, 0.5L, -0.5L})
    edges = edges + neighbours(at, 1000);
  routine_sweep(routine::expm1, "where the method changes", edges, call_expm1);
}

TEST(ElementaryExpm1, DoubleHardCases) {
  // The double arguments where expm1 is hardest to round to double: not
  // hard for a long double result, but a spread of the arguments the double
  // export passes.
  bool found = false;
  const auto cases = hard_cases(*find(function::expm1), VORNA_HARDCASES_DIR, found);
  if (!found)
    GTEST_SKIP() << "no hard-case file for expm1 in " << hard_case_dir(VORNA_HARDCASES_DIR);
  std::vector<routine_input> in;
  for (const input& c : cases) in.push_back({c.x});
  routine_sweep(routine::expm1, "double hard cases", in, call_expm1);
}

// The values at the special arguments, bit for bit (the sign of a zero
// included): as written here and as the C library gives them, and errno
// left as the caller had it (the C library sets ERANGE on overflow and
// underflow).
TEST(ElementaryExp, SpecialValues) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double tiny = std::numeric_limits<long double>::denorm_min();
  struct special {
    const char* what;
    long double (*f)(long double);
    long double (*c_library)(long double);
    long double x, expected;
  };
  const long double above_ln_max = std::nextafter(ln_max, inf);
  const long double above_half_min = std::nextafter(ln_half_min_subnormal, inf);
  const special cases[] = {
      {"exp(+0)", el::exp, expl, 0.0L, 1.0L},
      {"exp(-0)", el::exp, expl, -0.0L, 1.0L},
      {"exp(smallest subnormal)", el::exp, expl, tiny, 1.0L},
      {"exp(-smallest subnormal)", el::exp, expl, -tiny, 1.0L},
      {"exp(+inf)", el::exp, expl, inf, inf},
      {"exp(-inf)", el::exp, expl, -inf, 0.0L},
      {"exp(largest)", el::exp, expl, LDBL_MAX, inf},
      {"exp(-largest)", el::exp, expl, -LDBL_MAX, 0.0L},
      {"exp just above ln(LDBL_MAX)", el::exp, expl, above_ln_max, inf},
      {"exp(-11400)", el::exp, expl, -11400.0L, 0.0L},
      // ln(2^-16446) rounds down: e^x is just below half the smallest
      // subnormal there and just above it one ulp higher.
      {"exp at ln(2^-16446) rounded down: 0", el::exp, expl, ln_half_min_subnormal, 0.0L},
      {"exp one ulp above ln(2^-16446): the smallest subnormal", el::exp, expl, above_half_min,
       tiny},
      {"expm1(+0)", el::expm1, expm1l, 0.0L, 0.0L},
      {"expm1(-0)", el::expm1, expm1l, -0.0L, -0.0L},
      {"expm1(smallest subnormal)", el::expm1, expm1l, tiny, tiny},
      {"expm1(-smallest subnormal)", el::expm1, expm1l, -tiny, -tiny},
      {"expm1(smallest normal)", el::expm1, expm1l, LDBL_MIN, LDBL_MIN},
      {"expm1(+inf)", el::expm1, expm1l, inf, inf},
      {"expm1(-inf)", el::expm1, expm1l, -inf, -1.0L},
      {"expm1(-largest)", el::expm1, expm1l, -LDBL_MAX, -1.0L},
      {"expm1(largest)", el::expm1, expm1l, LDBL_MAX, inf},
      {"expm1 just above ln(LDBL_MAX)", el::expm1, expm1l, above_ln_max, inf},
      {"expm1(-50)", el::expm1, expm1l, -50.0L, -1.0L},
  };
  for (const special& c : cases) {
    const long double c_library = c.c_library(c.x);
    errno = 12345;
    const long double r = c.f(c.x);
    EXPECT_EQ(errno, 12345) << c.what;
    EXPECT_TRUE(r == c.expected && std::signbit(r) == std::signbit(c.expected))
        << c.what << " = " << hex(r) << ", expected " << hex(c.expected);
    EXPECT_TRUE(r == c_library && std::signbit(r) == std::signbit(c_library))
        << c.what << " = " << hex(r) << ", the C library " << hex(c_library);
    // exp_extended with a zero second part is exp.
    if (c.f == el::exp) {
      const long double e = el::exp_extended(c.x, 0.0L);
      EXPECT_TRUE(e == r && std::signbit(e) == std::signbit(r)) << "exp_extended for " << c.what;
    }
  }
  constexpr long double snan = std::numeric_limits<long double>::signaling_NaN();
  for (long double x : {nan, -nan, snan, -snan}) {
    errno = 12345;
    EXPECT_TRUE(quiet_nan(el::exp(x)) && quiet_nan(expl(x))) << hex(x);
    EXPECT_TRUE(quiet_nan(el::expm1(x)) && quiet_nan(expm1l(x))) << hex(x);
    EXPECT_TRUE(quiet_nan(el::exp_extended(x, 0.0L))) << hex(x);
    EXPECT_TRUE(quiet_nan(el::exp_extended(x, 0x1p-70L))) << hex(x);
    EXPECT_EQ(errno, 12345);
  }
  // A second part that carries the sum over the overflow threshold, or
  // back below it.
  errno = 12345;
  EXPECT_EQ(el::exp_extended(ln_max, 0x1p-40L), inf);
  EXPECT_LT(el::exp_extended(above_ln_max, -0x1p-40L), inf);
  EXPECT_EQ(el::exp_extended(inf, 0.0L), inf);
  EXPECT_EQ(el::exp_extended(-inf, 0.0L), 0.0L);
  EXPECT_EQ(el::exp_extended(0.0L, 0.0L), 1.0L);
  EXPECT_EQ(errno, 12345);
}

// errno is untouched on the finite paths as well: overflow, every
// subnormal branch and the ordinary range.
TEST(ElementaryExp, ErrnoUntouchedOverTheRange) {
  const auto args = uniform_set(-11420, 11370, 20000, 23);
  errno = 12345;
  long double sink = 0;
  for (const auto& in : args)
    sink += el::exp(in.x) + el::expm1(in.x) + el::exp_extended(in.x, 0x1p-80L);
  EXPECT_EQ(errno, 12345);
  EXPECT_FALSE(std::isnan(sink));
}

}  // namespace
