// The library's own sine against MPFR: over the arguments the gamma kernels
// pass it (pi times the distance of z to the nearest integer), over
// [0, pi/2] densely near 0 and near pi/2, at the table points and where the
// table index changes; then its odd symmetry, the NaN it gives beyond its
// range, and the special values with errno untouched.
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
#include "vorna/math/elementary/sin.hpp"

namespace {

using namespace vorna::testing;
namespace el = vorna::math::elementary;

long double call_sin(long double x, long double) { return el::sin(x); }

// pi rounded to a 64-bit significand (0xC90FDAA22168C235 2^-62, above pi),
// the constant the kernels multiply by; half of it is their largest
// argument, a little above pi/2.
constexpr long double pi_rounded = 0x1.921fb54442d1846ap+1L;
constexpr long double half_pi_rounded = pi_rounded / 2;
// The end of the sine's range, a little beyond that.
constexpr long double range_end = 1.59375L;

// The sine's argument for z, as the reflection of tgamma and lgamma forms
// it: the distance d <= 1/2 of |z| to the nearest integer, times pi.
long double reflection_argument(long double z) {
  z = std::fabs(z);
  long double fl = std::floor(z);
  long double dist;
  if (static_cast<long long>(fl) & 1) {
    fl += 1;
    dist = fl - z;
  } else {
    dist = z - fl;
  }
  if (dist > 0.5L) dist = 1 - dist;
  return dist * pi_rounded;
}

// Non-integral doubles z uniform in [lo, hi], and z within 2^-40 .. 2^-1
// of an integer (log-uniform), mapped to the kernels' arguments.
std::vector<routine_input> reflection_set(double lo, double hi, std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uniform(lo, hi);
  std::uniform_int_distribution<int> exponent(-40, -1);
  std::vector<routine_input> v;
  v.reserve(n);
  while (v.size() < n) {
    double z = uniform(rng);
    if (v.size() % 2)
      z = std::round(z) +
          std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), exponent(rng));
    if (z == std::round(z)) continue;
    v.push_back({reflection_argument(z)});
  }
  return v;
}

// pi/2 rounded minus deltas log-uniform in [2^-64, 2^-1].
std::vector<routine_input> below_half_pi(std::size_t n, std::uint64_t seed) {
  auto v = log_uniform_set(-64, -1, false, n, seed);
  for (auto& in : v) in.x = half_pi_rounded - in.x;
  return v;
}

TEST(ElementarySin, ArgumentsTheKernelsPass) {
  // tgamma reflects z <= -20 down to its overflow near -190; lgamma every
  // negative z.
  routine_sweep(routine::sin, "tgamma's reflection, z in [-190, -20]",
                reflection_set(-190, -20, routine_samples(1500000), 1), call_sin);
  routine_sweep(routine::sin, "lgamma's reflection, z in [-2^40, 0)",
                reflection_set(-0x1p40, 0, routine_samples(1000000), 2) +
                    reflection_set(-30, 0, routine_samples(1000000), 3),
                call_sin);
}

TEST(ElementarySin, ZeroToHalfPi) {
  routine_sweep(routine::sin, "x uniform in [0, pi/2]",
                uniform_set(0, half_pi_rounded, routine_samples(3500000), 4), call_sin);
  routine_sweep(routine::sin, "x log-uniform in [2^-80, 1/2)",
                log_uniform_set(-80, -1, false, routine_samples(2000000), 5) +
                    log_uniform_set(-16445, -80, false, routine_samples(200000), 6),
                call_sin);
  routine_sweep(routine::sin, "pi/2 - d, d log-uniform in [2^-64, 2^-1)",
                below_half_pi(routine_samples(1500000), 7) + neighbours(half_pi_rounded, 5000),
                call_sin);
}

TEST(ElementarySin, TablePointsAndSwitches) {
  // Next to each table point a_j ~ j pi/512, where the reduced argument is
  // tiny and changes sign, and next to (j + 1/2) pi/512, where the table
  // index changes, up to the direct range's end; at 2^-32 (x returned
  // below), 2^-9 (the series below, the fixed point from it on) and below
  // 1.59375, the range's end.
  std::vector<routine_input> edges;
  for (int k = 1; k <= 519; ++k) {
    const long double at = k * (3.1415926535897932384626433832795029L / 1024);
    edges = edges + neighbours(at, 1000);
  }
  for (long double at : {0x1p-32L, 0x1p-9L, 1.59375L}) edges = edges + neighbours(at, 1000);
  std::vector<routine_input> in_range;
  for (const routine_input& in : edges)
    if (in.x <= range_end) in_range.push_back(in);
  routine_sweep(routine::sin, "table points and switches", in_range, call_sin);
}

// Odd on its range, bit for bit; beyond it, which no kernel reaches, the
// default NaN for every finite argument, as for the infinities.
TEST(ElementarySin, OddOnItsRangeAndNaNBeyond) {
  const auto inside = uniform_set(0, range_end, 100000, 8) +
                      log_uniform_set(-16445, 0, false, 100000, 9) + neighbours(range_end, 100);
  for (const auto& in : inside) {
    if (in.x > range_end) continue;
    const long double a = el::sin(in.x), b = el::sin(-in.x);
    ASSERT_TRUE(b == -a && std::signbit(b) != std::signbit(a)) << hex(in.x);
  }
  const auto beyond = log_uniform_set(1, 16384, true, 20000, 10) + neighbours(range_end, 100) +
                      neighbours(LDBL_MAX, 20) + neighbours(-LDBL_MAX, 20);
  std::size_t checked = 0;
  for (const auto& in : beyond) {
    if (std::fabs(in.x) <= range_end) continue;
    ++checked;
    ASSERT_TRUE(quiet_nan(el::sin(in.x))) << "sin(" << hex(in.x) << ") = " << hex(el::sin(in.x));
  }
  EXPECT_GT(checked, 20000u);
}

// The values the C library gives, bit for bit where they are numbers, and
// errno left as the caller had it (the C library sets EDOM for infinity).
TEST(ElementarySin, SpecialValues) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double tiny = std::numeric_limits<long double>::denorm_min();
  const long double numbers[] = {0.0L,     -0.0L,     tiny,     -tiny,
                                 LDBL_MIN, -LDBL_MIN, 0x1p-33L, half_pi_rounded};
  for (long double x : numbers) {
    const long double expected = sinl(x);
    errno = 12345;
    const long double r = el::sin(x);
    EXPECT_EQ(errno, 12345) << hex(x);
    EXPECT_TRUE(r == expected && std::signbit(r) == std::signbit(expected))
        << "sin(" << hex(x) << ") = " << hex(r) << ", the C library " << hex(expected);
  }
  constexpr long double snan = std::numeric_limits<long double>::signaling_NaN();
  for (long double x : {nan, -nan, snan, -snan, inf, -inf}) {
    const long double expected = sinl(x);
    errno = 12345;
    const long double r = el::sin(x);
    EXPECT_TRUE(quiet_nan(r) && quiet_nan(expected))
        << hex(x) << ": " << hex(r) << ", the C library " << hex(expected);
    EXPECT_EQ(errno, 12345) << hex(x);
  }
}

// Encodings without the leading significand bit (unnormals, pseudo-
// denormals) are not numbers to the x87 unit; in the range the fixed point
// takes by exponent they must not be read as numbers either.
TEST(ElementarySin, InvalidEncodingsGiveNaN) {
  for (std::uint16_t field : {std::uint16_t{1}, std::uint16_t{16374}, std::uint16_t{16380},
                              std::uint16_t{16383}, std::uint16_t{16383 | 0x8000}}) {
    const std::uint64_t significand = 0x4c00000000000000u;  // leading bit clear
    long double x = 0;
    std::memcpy(&x, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &field, sizeof field);
    const long double r = el::sin(x);
    EXPECT_TRUE(r != r) << "field " << field << ": " << hex(r);
  }
}

TEST(ElementarySin, ErrnoUntouchedOverTheRangeAndBeyond) {
  const auto args = log_uniform_set(-16445, 0, true, 20000, 12);
  errno = 12345;
  long double sink = 0;
  for (const auto& in : args) sink += el::sin(in.x);
  EXPECT_EQ(errno, 12345);
  EXPECT_FALSE(std::isnan(sink));
  for (const auto& in : log_uniform_set(1, 16384, true, 2000, 13)) sink += el::sin(in.x);
  EXPECT_EQ(errno, 12345);
}

}  // namespace
