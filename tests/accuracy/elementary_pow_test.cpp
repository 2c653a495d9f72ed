// The library's own long double power against MPFR: on the arguments the
// gamma kernel passes (next to the half-integers too, where the exponent
// is small enough to leave the integer path), over the whole domain of
// x > 0 with |y ln x| spread from tiny to beyond the overflow and
// underflow limits, next to those limits (subnormal results included),
// next to x = 1 with large y, and for negative x with integral y; then the
// C library's special values, exact powers, and errno left alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "mpfr_reference.hpp"
#include "routine_arguments.hpp"
#include "routine_sweep.hpp"
#include "vorna/math/elementary/pow.hpp"
#include "vorna/math/special_functions/lanczos.hpp"

namespace {

using namespace vorna::testing;
namespace el = vorna::math::elementary;

long double call_pow(long double x, long double y) { return el::pow(x, y); }

// Pairs (x, t / ln x): each x of `xs` with an exponent making y ln x about t,
// t uniform in [t_lo, t_hi]; y is rounded, so the product is t only to
// about 2^-64 relative, which spreads it further.
std::vector<routine_input> with_products(std::vector<routine_input> xs, long double t_lo,
                                         long double t_hi, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  for (auto& in : xs) {
    const long double t = t_lo + (t_hi - t_lo) * (static_cast<long double>(rng() >> 1) * 0x1p-63L);
    const long double l = std::log(in.x);
    in.y = l == 0 ? 1.0L : t / l;
  }
  return xs;
}

// Pairs whose |y ln x| is log-uniform in [2^-70, 2^14), with either sign.
std::vector<routine_input> with_log_uniform_products(std::vector<routine_input> xs,
                                                     std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  for (auto& in : xs) {
    const long double t = std::ldexp(1.0L + static_cast<long double>(rng() >> 1) * 0x1p-63L,
                                     -70 + static_cast<int>(rng() % 84));
    const long double l = std::log(in.x);
    in.y = (rng() & 1 ? t : -t) / (l == 0 ? 1.0L : l);
  }
  return xs;
}

TEST(ElementaryPow, ArgumentsTheGammaKernelPasses) {
  // tgamma: zgh^(z - 1/2), and zgh^(z/2 - 1/4) twice where that would
  // overflow, for zgh = z + g - 1/2 with the g of lanczos17m64 and the z the
  // kernel makes of a double argument (routine_arguments.hpp).
  std::mt19937_64 rng(501);
  std::vector<routine_input> v(routine_samples(2000000));
  for (auto& in : v) {
    const routine_argument a = draw_gamma_power(rng);
    in = {a.x, a.y};
  }
  routine_sweep(routine::pow, "the kernel's powers for x in (0, 171.7), (-20, 0), [-2860, -20]", v,
                call_pow);
  // Next to the half-integers z - 1/2 is tiny: below 2^-48 the power takes
  // log_extended and exp_extended instead of the integer path. tgamma at
  // 0.5 + 2^-53 and at -1.5 + 2^-52 (moved up to 0.5 + 2^-52) are two such.
  std::vector<routine_input> near_a_half(routine_samples(500000));
  for (auto& in : near_a_half) {
    const routine_argument a = draw_gamma_power_near_a_half(rng);
    in = {a.x, a.y};
  }
  std::size_t below = 0;
  for (const routine_input& in : near_a_half) below += std::fabs(in.y) < 0x1p-48L;
  EXPECT_GT(below, near_a_half.size() / 10) << "too few powers below 2^-48 to sample that path";
  for (double x : {0.5 + 0x1p-53, -1.5 + 0x1p-52, 0.5 - 0x1p-54, -0.5 + 0x1p-54}) {
    routine_argument a;
    ASSERT_TRUE(gamma_power_argument(x, a)) << x;
    EXPECT_LT(std::fabs(a.y), 0x1p-48L) << std::hexfloat << x;
    near_a_half.push_back({a.x, a.y});
  }
  routine_sweep(routine::pow, "the kernel's powers for x next to a half-integer", near_a_half,
                call_pow);
  const long double zgh_lo = vorna::math::lanczos::lanczos17m64::g() - 0.5L;
  routine_sweep(
      routine::pow, "x in [g - 1/2, 2875], y ln x in [-3, 11356]",
      with_products(uniform_set(zgh_lo, 2875, routine_samples(1000000), 502), -3, 11356, 503),
      call_pow);
}

TEST(ElementaryPow, WholeDomainOfPositiveX) {
  routine_sweep(routine::pow, "x any positive, |y ln x| log-uniform in [2^-70, 2^14)",
                with_log_uniform_products(positive_pattern_set(routine_samples(2000000), 504), 505),
                call_pow);
  // x and y drawn independently: most results overflow or underflow.
  std::mt19937_64 rng(506);
  auto independent = positive_pattern_set(routine_samples(500000), 507);
  for (auto& in : independent) {
    const long double m = std::ldexp(1.0L + static_cast<long double>(rng() >> 1) * 0x1p-63L,
                                     -80 + static_cast<int>(rng() % 100));
    in.y = rng() & 1 ? m : -m;
  }
  routine_sweep(routine::pow, "x any positive, |y| log-uniform in [2^-80, 2^20)", independent,
                call_pow);
  // Exponents the C library often meets: small integers and halves.
  auto small = positive_pattern_set(routine_samples(500000), 508);
  const long double ys[] = {1, 2, 3, -1, -2, 0.5L, -0.5L, 1.5L, 0.25L, 7, -13, 100};
  for (std::size_t i = 0; i < small.size(); ++i) small[i].y = ys[i % (sizeof ys / sizeof ys[0])];
  routine_sweep(routine::pow, "x any positive, small integral and half-integral y", small,
                call_pow);
}

TEST(ElementaryPow, LargeProductsAndTheLimits) {
  // Just below and above the overflow limit ln(LDBL_MAX) = 11356.52, the
  // normal/subnormal boundary 16382 ln 2 = 11355.14, the subnormal range and
  // where results reach 0 (16446 ln 2 = 11399.50).
  routine_sweep(
      routine::pow, "y ln x in [11350, 11360]: overflow limit",
      with_products(positive_pattern_set(routine_samples(1000000), 509), 11350, 11360, 510),
      call_pow);
  routine_sweep(
      routine::pow, "y ln x in [-11360, -11350]: the subnormal boundary",
      with_products(positive_pattern_set(routine_samples(500000), 511), -11360, -11350, 512),
      call_pow);
  routine_sweep(
      routine::pow, "y ln x in [-11402, -11355]: subnormal results and 0",
      with_products(positive_pattern_set(routine_samples(1000000), 513), -11402, -11355, 514),
      call_pow);
  // |y ln x| large for every x, the exponent's error magnified most.
  routine_sweep(
      routine::pow, "|y ln x| in [1000, 11356]",
      with_products(positive_pattern_set(routine_samples(500000), 515), 1000, 11356, 516) +
          with_products(positive_pattern_set(routine_samples(500000), 517), -11355, -1000, 518),
      call_pow);
  // Next to 1 the logarithm is tiny and y huge: x = 1 + u 2^-j.
  routine_sweep(
      routine::pow, "x = 1 + u 2^-j, j = 1..64, y ln x in [-11400, 11357]",
      with_products(crowding_set(1, 64, routine_samples(1000000), 519), -11400, 11357, 520),
      call_pow);
}

TEST(ElementaryPow, WhereTheIntegerPathEnds) {
  // The fixed-point path takes |y| in [2^-48, 2^16) and |y log2 x| < 16380,
  // and reduces the significand by its leading seven fraction bits: each
  // limit from both sides, and significands next to every table boundary.
  std::mt19937_64 rng(524);
  auto unit = [&] { return static_cast<long double>(rng() >> 1) * 0x1p-63L; };
  std::vector<routine_input> v;
  for (int i = 0; i < 400000; ++i) {
    const long double x = std::ldexp(1.0L + unit(), static_cast<int>(rng() % 4000) - 2000);
    const long double sign = rng() & 1 ? 1.0L : -1.0L;
    long double y;
    switch (i % 3) {
      case 0: {  // |y log2 x| from 16370 to 16400: the path's limit 16380, the
                 // binades next to the overflow and underflow limits beyond it
        const long double t = 16370.0L + 30 * unit();
        y = sign * t / std::log2(x);
        break;
      }
      case 1: {  // |y| next to 2^16 and 2^-48
        const long double edge = rng() & 1 ? 0x1p16L : 0x1p-48L;
        y = sign * std::nextafter(edge, rng() & 1 ? 0.0L : 1e30L);
        if (rng() & 1) y = sign * edge;
        break;
      }
      default: {  // x next to 2^e (1 + j/128), j = 0..128
        const int j = static_cast<int>(rng() % 129);
        long double m = 1.0L + j / 128.0L;
        const int steps = static_cast<int>(rng() % 5) - 2;
        for (int s = 0; s < steps; ++s) m = std::nextafter(m, 2.0L);
        for (int s = 0; s > steps; --s) m = std::nextafter(m, 0.0L);
        const long double xe = std::ldexp(m, static_cast<int>(rng() % 64) - 32);
        v.push_back({xe, sign * 100 * unit() / (std::log2(xe) == 0 ? 1 : std::log2(xe))});
        continue;
      }
    }
    v.push_back({x, y});
  }
  routine_sweep(routine::pow, "the integer path's limits and table boundaries", v, call_pow);
  // x = 1 through the integer path: exactly 1 for every y it takes.
  for (int e = -48; e < 16; ++e) {
    const long double y = std::ldexp(1.0L + unit(), e);
    EXPECT_EQ(el::pow(1.0L, y), 1.0L) << "1^" << std::hexfloat << y;
    EXPECT_EQ(el::pow(1.0L, -y), 1.0L) << "1^" << std::hexfloat << -y;
  }
}

TEST(ElementaryPow, NegativeXWithIntegralY) {
  std::mt19937_64 rng(521);
  auto v = positive_pattern_set(routine_samples(500000), 522);
  for (auto& in : v) {
    in.x = -in.x;
    in.y = static_cast<long double>(static_cast<int>(rng() % 4001) - 2000);
    if (in.y == 0) in.y = 1;
  }
  // Moderate x with large odd and even integers, where the sign matters.
  auto moderate = uniform_set(-3, -0.3L, routine_samples(300000), 523);
  for (auto& in : moderate)
    in.y = std::nearbyint(std::log(LDBL_MAX) / std::log(-in.x) * 0.9L) + (rng() & 1);
  routine_sweep(routine::pow, "x negative, y integral", v + moderate, call_pow);
}

template <class T>
bool same_value(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(ElementaryPowSpecialValues, AsTheCLibraryGivesThem) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  // Every pair of these: zeros, ones, infinities, NaN, integers odd and
  // even, non-integers, the largest and a subnormal, and 2^63 and 2^64
  // (integral and even, or odd below 2^63).
  const long double values[] = {0.0L,
                                -0.0L,
                                1.0L,
                                -1.0L,
                                inf,
                                -inf,
                                nan,
                                2.0L,
                                -2.0L,
                                3.0L,
                                -3.0L,
                                0.5L,
                                -0.5L,
                                2.5L,
                                -2.5L,
                                LDBL_MAX,
                                -LDBL_MAX,
                                tiny,
                                -tiny,
                                0x1p63L,
                                -0x1p63L,
                                0x1p64L,
                                0x1.fffffffffffffffep62L,
                                -0x1.fffffffffffffffep62L,
                                1e-3000L};
  // MPFR follows the C standard's special values for pow, so it is the
  // reference here too: where the value is 0, infinite or NaN the bits must
  // match (the sign of a zero or an infinity included); elsewhere the result
  // must keep pow's accuracy. (glibc's powl differs from both at
  // (-inf, -2^63), where it gives +inf for +0.)
  for (long double x : values)
    for (long double y : values) {
      const long double r = el::pow(x, y);
      const long double correct = correctly_rounded_long(routine::pow, x, y);
      if (std::isnan(correct) || std::isinf(correct) || correct == 0)
        EXPECT_TRUE(same_value(r, correct)) << "pow(" << std::hexfloat << x << ", " << y
                                            << ") = " << r << ", correctly rounded " << correct;
      else
        EXPECT_LE(ulps_long(routine::pow, r, x, y), routine_tolerance_for(routine::pow, x, y).ulps)
            << "pow(" << std::hexfloat << x << ", " << y << ") = " << r << ", correctly rounded "
            << correct;
    }
}

TEST(ElementaryPowSpecialValues, ExactPowersAreExact) {
  // Every power of two of the format as 2^k and 4^(k/2), subnormal ones
  // included, and small integers to integral powers exactly representable.
  for (int k = -16445; k <= 16383; ++k) {
    const long double expected = std::ldexp(1.0L, k);
    ASSERT_EQ(el::pow(2.0L, k), expected) << "2^" << k;
    if (k % 2 == 0) ASSERT_EQ(el::pow(4.0L, k / 2), expected) << "4^" << k / 2;
    ASSERT_EQ(el::pow(expected, 0.5L), k % 2 == 0 ? std::ldexp(1.0L, k / 2) : std::sqrt(expected))
        << "(2^" << k << ")^(1/2)";
  }
  for (int b = 3; b <= 31; b += 2)
    for (int n = 1; static_cast<double>(n) * std::log2(static_cast<double>(b)) <= 64; ++n) {
      long double expected = 1;
      for (int i = 0; i < n; ++i) expected *= b;
      EXPECT_EQ(el::pow(static_cast<long double>(b), n), expected) << b << "^" << n;
      EXPECT_EQ(el::pow(static_cast<long double>(-b), n), n % 2 ? -expected : expected)
          << -b << "^" << n;
    }
}

TEST(ElementaryPowSpecialValues, LeaveErrnoAlone) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const struct {
    long double x, y;
  } cases[] = {{0.0L, -1.0L},     {-0.0L, -3.0L}, {-2.0L, 0.5L}, {10.0L, 1e6L}, {10.0L, -1e6L},
               {2.0L, -16445.5L}, {inf, 2.0L},    {-inf, -3.0L}, {1.5L, inf},   {0.0L, -inf}};
  constexpr int sentinel = 12345;
  for (const auto& c : cases) {
    errno = sentinel;
    volatile long double sink = el::pow(c.x, c.y);
    (void)sink;
    EXPECT_EQ(errno, sentinel) << "pow(" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
