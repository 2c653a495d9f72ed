// hypot: computed in double without spurious overflow or underflow; an
// infinite side wins over a NaN; an infinite side and a hypotenuse beyond
// the double range are both reported as an overflow.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "errno_presets.hpp"
#include "mpfr_reference.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/hypot.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::function;
using vorna::testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

TEST(Hypot, InfinityWinsAndIsReportedAsOverflow) {
  const double pairs[][2] = {{kInf, kNan},   {kNan, -kInf}, {-kInf, 0.0},  {0.0, kInf},
                             {-kInf, -kInf}, {kInf, kMax},  {kTiny, -kInf}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, ERANGE) << p[0] << ", " << p[1];
    }
}

TEST(Hypot, NanWithoutInfinityIsQuietAndPositive) {
  const double pairs[][2] = {{kNan, 1.0},  {1.0, kNan},  {-kNan, 0.0},
                             {0.0, -kNan}, {kNan, kNan}, {-kNan, kMax}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_hypot(p[0], p[1]);
      EXPECT_TRUE(std::isnan(r)) << p[0] << ", " << p[1];
      EXPECT_FALSE(std::signbit(r)) << p[0] << ", " << p[1];  // absolute values taken first
      EXPECT_EQ(errno, preset) << p[0] << ", " << p[1];
    }
}

TEST(Hypot, KnownValues) {
  struct Case {
    double x, y, expected;
  } cases[] = {
      {3.0, 4.0, 5.0},
      {-4.0, 3.0, 5.0},
      {5.0, -12.0, 13.0},
      {0.0, 0.0, 0.0},
      {-0.0, -0.0, 0.0},  // +0: the signs are cleared
      {-0.0, 0.0, 0.0},
      {-7.5, 0.0, 7.5},
      {1.0, 1e-17, 1.0},  // the smaller side is below x * epsilon
      {1.0, 1e-15, 1.0},
      {1e-200, 1e-200, 1.414213562373095e-200},
      {1e308, 1e308, 1.4142135623730951e+308},
      // Subnormal sides: squaring them would give 0.
      {3 * kTiny, 4 * kTiny, 5 * kTiny},
      {kTiny, kTiny, kTiny},
      {0x1p-1070, 0.0, 0x1p-1070},
      // A huge side and a tiny one: the quotient underflows harmlessly.
      {kMax, kTiny, kMax},
      {kMax, 1.0, kMax},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(c.x, c.y), c.expected))
          << c.x << ", " << c.y << " -> " << vorna_hypot(c.x, c.y);
      EXPECT_TRUE(same_bits(vorna_hypot(c.y, c.x), c.expected)) << c.y << ", " << c.x;
      EXPECT_EQ(errno, preset) << c.x << ", " << c.y;
    }
}

// A finite pair whose hypotenuse is beyond the double range overflows in
// the final product and is reported like every other overflow; pairs just
// inside the range are not.
TEST(Hypot, OverflowOfFiniteSidesIsReported) {
  const double pairs[][2] = {
      {1.5e308, 1.5e308}, {kMax, kMax}, {kMax, 1e308}, {1.3e308, -1.3e308}, {-1e308, 1.5e308}};
  for (const auto& p : pairs)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(vorna_hypot(p[0], p[1]), kInf)) << p[0] << ", " << p[1];
      EXPECT_EQ(errno, ERANGE) << p[0] << ", " << p[1];
    }
  // The largest hypotenuses that still round to a finite double.
  const double finite[][2] = {{kMax, 0x1p-27 * kMax}, {1.27e308, 1.27e308}, {kMax, 0.0}};
  for (const auto& p : finite)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_hypot(p[0], p[1]);
      EXPECT_TRUE(std::isfinite(r)) << p[0] << ", " << p[1] << " -> " << r;
      EXPECT_EQ(errno, preset) << p[0] << ", " << p[1];
    }
}

// At the top of the range the five roundings of x sqrt(1 + (y/x)^2) can
// carry a hypotenuse that rounds to the largest double past it, or one that
// overflows below it. Around x = y = DBL_MAX / sqrt(2), each side stepped
// through 40 doubles either way: the result is infinite, with ERANGE,
// exactly where the correctly rounded value is, and within two ulps
// elsewhere.
TEST(Hypot, TopOfTheRangeOverflowsExactlyWhereTheHypotenuseDoes) {
  const double side = 0x1.6a09e667f3bccp+1023;
  double x = side, y = side;
  for (int i = 0; i < 40; ++i) x = std::nextafter(x, 0.0);
  for (int i = 0; i <= 80; ++i, x = std::nextafter(x, kInf)) {
    y = side;
    for (int j = 0; j < 40; ++j) y = std::nextafter(y, 0.0);
    for (int j = 0; j <= 80; ++j, y = std::nextafter(y, kInf)) {
      const double cr = vorna::testing::correctly_rounded(function::hypot, x, y);
      errno = 0;
      const double r = vorna_hypot(x, y);
      ASSERT_EQ(std::isinf(r), std::isinf(cr)) << std::hexfloat << x << ", " << y << " -> " << r;
      ASSERT_EQ(errno, std::isinf(cr) ? ERANGE : 0) << std::hexfloat << x << ", " << y;
      if (!std::isinf(r))
        ASSERT_LT(vorna::testing::ulps(function::hypot, r, x, y), 2.0) << x << ", " << y;
    }
  }
}

// Pairs of every magnitude, with ratios from equal sides to far apart:
// symmetric in the two sides and even in each, and reported only where the
// hypotenuse overflows (their accuracy is measured in tests/accuracy).
TEST(Hypot, RandomPairsAreSymmetricAndReportedOnlyOnOverflow) {
  std::mt19937_64 gen(77);
  for (int i = 0; i < 30000; ++i) {
    std::uint64_t bits = gen() & 0x7fffffffffffffffULL;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    const int shift = static_cast<int>(gen() % 140) - 70;
    const double y = std::ldexp(x, shift) * ((gen() & 1) ? 1.3 : 0.77);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    errno = vorna::testing::errno_sentinel;
    const double r = vorna_hypot(x, y);
    ASSERT_TRUE(same_bits(vorna_hypot(y, -x), r)) << x << ", " << y;
    ASSERT_TRUE(same_bits(vorna_hypot(-x, -y), r)) << x << ", " << y;
    // errno reports exactly the pairs whose hypotenuse overflows, and is
    // left alone otherwise.
    ASSERT_EQ(errno, vorna::testing::errno_after(vorna::testing::errno_sentinel,
                                                 std::isinf(r) ? ERANGE : 0))
        << x << ", " << y;
  }
}

// The export decides infinities, NaNs and y <= x * epsilon on the bits, in
// the caller's modes, and enters its own only for the arithmetic; its
// results must be those of the double code in the kernel's order, which the
// header's template gives when compiled here (SSE, in the default modes):
// every bit, NaN payloads included, and errno, whatever modes the caller
// has set. The inputs aim at where the tests on the bits could part from the
// double code: y next to x * epsilon where that product rounds into the
// subnormal range, subnormal and tiny sides, NaN operands, and the top of
// the range.
double bits_to_double(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
std::uint64_t double_to_bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::vector<std::pair<double, double>> differential_inputs() {
  std::vector<std::pair<double, double>> in;
  std::mt19937_64 gen(20261221);
  const auto add = [&](std::uint64_t x, std::uint64_t y) {
    const std::uint64_t signs = gen() & 0x8000000000000000ULL;
    const std::uint64_t other_sign = (gen() & 1) << 63;
    in.emplace_back(bits_to_double(x ^ signs), bits_to_double(y ^ other_sign));
    in.emplace_back(bits_to_double(y ^ other_sign), bits_to_double(x ^ signs));
  };
  const auto with_field = [](std::uint64_t bits, std::uint64_t field) {
    return (bits & 0x800fffffffffffffULL) | (field << 52);
  };
  // x * 2^-52 = 1.5 * 2^-1074 rounds up to y, and 2^-1075 down to 0.
  add(double_to_bits(0x1.8p-1022), double_to_bits(0x1p-1073));
  add(double_to_bits(0x1p-1023), double_to_bits(0x1p-1074));
  for (int i = 0; i < 100000; ++i) {
    add(gen(), gen());                                                  // any bits, both sides
    add(gen() & 0x000fffffffffffffULL, gen() & 0x000fffffffffffffULL);  // subnormal
    add(with_field(gen(), gen() % 64), gen() & 0x001fffffffffffffULL);  // tiny x
    // y next to x * 2^-52 (rounded where it is subnormal) and next to x.
    const std::uint64_t x = gen() & 0x7fefffffffffffffULL;
    const std::uint64_t near_eps =
        double_to_bits(std::ldexp(bits_to_double(x), -52)) + gen() % 7 - 3;
    add(x, near_eps & 0x7fffffffffffffffULL);
    add(x, (x + gen() % 65 - 32) & 0x7fffffffffffffffULL);
    // Near overflow: both sides about DBL_MAX / sqrt 2 or one at the top.
    add(with_field(gen(), 0x7fe - gen() % 2), with_field(gen(), 0x7fe - gen() % 40));
  }
  // Zeros, infinities and NaNs (quiet and signalling, with payloads, of
  // either sign) against each other and against finite sides.
  const std::uint64_t special[] = {0,
                                   0x7ff0000000000000ULL,
                                   0x7ff8000000000000ULL,
                                   0x7ff0000000000001ULL,
                                   0x7ff4000000000abcULL,
                                   0x7ffc00000000f00dULL,
                                   0x7fffffffffffffffULL,
                                   0x0000000000000001ULL,
                                   0x0010000000000000ULL,
                                   0x3ff0000000000000ULL,
                                   0x7fefffffffffffffULL};
  for (std::uint64_t a : special) {
    for (std::uint64_t b : special) add(a, b);
    for (int i = 0; i < 200; ++i) add(a, gen());
  }
  return in;
}

struct caller_modes_case {
  const char* name;
  std::uint16_t x87;
  std::uint32_t mxcsr;
};

void load_control_words(std::uint16_t x87, std::uint32_t mxcsr) {
  asm volatile("fclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87), "m"(mxcsr) : "memory");
}

TEST(Hypot, GivesTheDoubleArithmeticsBitsAndErrnoInEveryCallerMode) {
  const std::vector<std::pair<double, double>> in = differential_inputs();
  std::vector<double> expected(in.size());
  std::vector<int> expected_errno(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    errno = vorna::testing::errno_sentinel;
    expected[i] =
        vorna::math::detail::hypot_imp(in[i].first, in[i].second, vorna::math::c_call_policy());
    expected_errno[i] = errno;
    // With both sides NaN the double code's result is the NaN of the first
    // operand of its final product x * s (x's or, through y / x, y's),
    // quieted; which operand comes first is the compiler's choice, and the
    // library as compiled before put x first. The kernel keeps that.
    if (std::isnan(in[i].first) && std::isnan(in[i].second))
      expected[i] = bits_to_double((double_to_bits(in[i].first) & 0x7fffffffffffffffULL) |
                                   0x0008000000000000ULL);
  }
  const caller_modes_case modes[] = {
      {"default", 0x037f, 0x1f80},
      {"x87 at 53 bits", 0x027f, 0x1f80},
      {"x87 at 24 bits rounding up", 0x087f, 0x1f80},
      {"SSE rounding down, FTZ, DAZ", 0x037f, 0xbfc0},
      {"every exception unmasked", 0x0340, 0x0000},
      {"x87 toward zero at 24 bits, SSE toward zero, FTZ, DAZ, all unmasked", 0x0c40, 0xe040},
  };
  std::vector<double> got(in.size());
  std::vector<int> got_errno(in.size());
  for (const caller_modes_case& m : modes) {
    std::uint16_t x87_after;
    std::uint32_t mxcsr_after;
    load_control_words(m.x87, m.mxcsr);
    for (std::size_t i = 0; i < in.size(); ++i) {
      errno = vorna::testing::errno_sentinel;
      got[i] = vorna_hypot(in[i].first, in[i].second);
      got_errno[i] = errno;
    }
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(x87_after), "=m"(mxcsr_after));
    load_control_words(0x037f, 0x1f80);
    EXPECT_EQ(x87_after, m.x87) << m.name;
    EXPECT_EQ(mxcsr_after & ~0x3fu, m.mxcsr) << m.name;
    std::size_t faults = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (same_bits(got[i], expected[i]) && got_errno[i] == expected_errno[i]) continue;
      if (++faults > 5) continue;
      ADD_FAILURE() << m.name << ": hypot(" << std::hex << double_to_bits(in[i].first) << ", "
                    << double_to_bits(in[i].second) << ") = " << double_to_bits(got[i]) << " errno "
                    << std::dec << got_errno[i] << ", the double arithmetic gives " << std::hex
                    << double_to_bits(expected[i]) << " errno " << std::dec << expected_errno[i];
    }
    EXPECT_EQ(faults, 0u) << m.name << ", of " << in.size() << " pairs";
  }
}

// The float and long double companions: the same special values and
// reports in their own type.
template <class T>
struct hypot_companion;
template <>
struct hypot_companion<float> {
  static float of(float x, float y) { return vorna_hypotf(x, y); }
};
template <>
struct hypot_companion<long double> {
  static long double of(long double x, long double y) { return vorna_hypotl(x, y); }
};

template <class T>
class HypotCompanions : public ::testing::Test {};
using HypotTypes = ::testing::Types<float, long double>;
TYPED_TEST_SUITE(HypotCompanions, HypotTypes);

TYPED_TEST(HypotCompanions, SpecialValuesAndReports) {
  using T = TypeParam;
  using lim = std::numeric_limits<T>;
  const auto h = hypot_companion<T>::of;
  const T inf = lim::infinity(), nan = lim::quiet_NaN(), max = lim::max(), tiny = lim::denorm_min();
  struct Case {
    T x, y, expected;
    int report;
  } cases[] = {
      {inf, nan, inf, ERANGE},  // an infinite side wins over a NaN
      {nan, -inf, inf, ERANGE},    {-inf, T(0), inf, ERANGE},
      {max, max, inf, ERANGE},  // a hypotenuse past the type's range
      {T(3), T(4), T(5), 0},       {T(-5), T(12), T(13), 0},
      {T(-0.0), T(-0.0), T(0), 0}, {3 * tiny, 4 * tiny, 5 * tiny, 0},  // subnormal sides, no report
      {max, tiny, max, 0},         {max, T(1), max, 0},
      {T(-7.5), T(0), T(7.5), 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      EXPECT_TRUE(same_bits(h(c.x, c.y), c.expected))
          << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
      EXPECT_TRUE(same_bits(h(c.y, c.x), c.expected));
      EXPECT_EQ(errno, errno_after(preset, c.report)) << static_cast<double>(c.x);
    }
  for (const T& n : {nan, -nan}) {
    errno = 0;
    const T r = h(n, T(1));
    EXPECT_TRUE(std::isnan(r) && !std::signbit(r));
    EXPECT_EQ(errno, 0);
  }
}

// hypotf is correctly rounded. Its hardest inputs are sides whose
// hypotenuse lies next to a midpoint m between two floats: x an integer X
// of 24 bits and y = Y 2^-12 with Y^2 = 2^24 (X + 1/4) + D for a small
// nonzero D, so that x^2 + y^2 = m^2 + D 2^-24 for m = X + 1/2, and the
// hypotenuse lies about D 2^-73 (relative) from m: within the error of a
// root rounded to 64 bits where |D| < 2^11, and of one rounded to 53 bits
// far more often. The exact Pythagorean triples with an odd hypotenuse of
// 25 bits are midpoints themselves, where the even neighbour is the
// rounding. Each pair is also scaled into the subnormal range and to the
// top of the exponents.
float correctly_rounded_hypotf(float x, float y) {
  mpfr_t a, b, r;
  mpfr_inits2(128, a, b, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, 24);
  mpfr_set_flt(a, x, MPFR_RNDN);
  mpfr_set_flt(b, y, MPFR_RNDN);
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-148);
  mpfr_set_emax(128);
  int t = mpfr_hypot(r, a, b, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const float f = mpfr_get_flt(r, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return f;
}

TEST(Hypotf, CorrectlyRoundedNextToMidpoints) {
  std::vector<std::pair<float, float>> pairs;
  for (std::int64_t Y = std::int64_t(1) << 23; Y < (std::int64_t(1) << 24) && pairs.size() < 1500;
       ++Y) {
    const std::int64_t X = (Y * Y - (std::int64_t(1) << 22) + (std::int64_t(1) << 23)) >> 24;
    if (X < (std::int64_t(1) << 23) || X >= (std::int64_t(1) << 24)) continue;
    const std::int64_t D = Y * Y - (X << 24) - (std::int64_t(1) << 22);
    if (D != 0 && D > -2048 && D < 2048)
      pairs.emplace_back(static_cast<float>(X), std::ldexp(static_cast<float>(Y), -12));
  }
  for (std::int64_t m = 2; m < 4200; ++m)
    for (std::int64_t k = 1; k < m; k += 7) {
      const std::int64_t c = m * m + k * k, a = m * m - k * k, b = 2 * m * k;
      if (c >= (std::int64_t(1) << 24) && c < (std::int64_t(1) << 25) && (c & 1) &&
          a < (std::int64_t(1) << 24) && b < (std::int64_t(1) << 24))
        pairs.emplace_back(static_cast<float>(a), static_cast<float>(b));
    }
  ASSERT_GT(pairs.size(), 2000u);
  std::size_t wrong = 0;
  for (const auto& p : pairs)
    for (int scale : {0, -160, -100, 100}) {
      const float x = std::ldexp(p.first, scale), y = std::ldexp(p.second, scale);
      const float want = correctly_rounded_hypotf(x, y);
      errno = 0;
      const float r = vorna_hypotf(x, -y);
      if (!same_bits(r, want) && ++wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "hypotf(" << x << ", " << y << ") = " << r << ", not "
                      << want;
      EXPECT_EQ(errno, std::isinf(want) ? ERANGE : 0);
    }
  EXPECT_EQ(wrong, 0u);
}

// Random pairs of every magnitude and ratio, against MPFR; the overflow is
// reported exactly where the correctly rounded hypotenuse is infinite.
TEST(Hypotf, CorrectlyRoundedOnRandomPairs) {
  std::mt19937 gen(3);
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t bx = gen() & 0x7f7fffffu, by;
    if (i % 2)
      by = gen() & 0x7f7fffffu;
    else
      by = (bx & 0x7f800000u) - ((gen() % 30) << 23) + (gen() & 0x7fffffu);
    if ((by & 0x7f800000u) == 0x7f800000u || (by >> 31)) by &= 0x007fffffu;
    float x, y;
    std::memcpy(&x, &bx, 4);
    std::memcpy(&y, &by, 4);
    const float want = correctly_rounded_hypotf(x, y);
    errno = 0;
    const float r = vorna_hypotf(x, y);
    ASSERT_TRUE(same_bits(r, want)) << std::hexfloat << x << ", " << y << " -> " << r;
    ASSERT_EQ(errno, std::isinf(want) ? ERANGE : 0) << std::hexfloat << x << ", " << y;
  }
}

}  // namespace
