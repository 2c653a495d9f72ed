// The square roots the kernels take are the hardware instructions with no
// library fallback: they must give the correctly rounded root that the C
// library's sqrt and sqrtl give, bit for bit, on every kind of input, and
// leave errno alone where the library's would set EDOM (negative
// arguments). The long double root is rounded to 64 bits as the library's
// x87 precision setting asks (the process default here).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/tools/bits.hpp"

namespace {

namespace routines = vorna::math::routines;
using vorna::math::tools::bits_of;
using vorna::math::tools::double_of;

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The C library's roots, called through a volatile pointer so that the
// compiler cannot put its own instruction in their place.
double (*volatile library_sqrt)(double) = ::sqrt;
long double (*volatile library_sqrtl)(long double) = ::sqrtl;

TEST(HardwareSqrt, SpecialValuesAsTheCLibraryAndNoErrno) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,
                          -0.0,
                          4.9e-324,
                          2.2250738585072009e-308,
                          2.2250738585072014e-308,
                          1.0,
                          2.0,
                          0.25,
                          1e300,
                          std::numeric_limits<double>::max(),
                          inf,
                          -inf,
                          -1.0,
                          -4.9e-324,
                          std::numeric_limits<double>::quiet_NaN()};
  for (double x : cases) {
    errno = 0;
    const double r = routines::sqrt(x);
    EXPECT_EQ(errno, 0) << x;
    const double l = library_sqrt(x);
    if (std::isnan(l))
      EXPECT_TRUE(std::isnan(r)) << x;
    else
      EXPECT_EQ(bits_of(r), bits_of(l)) << x;

    const long double xl = x;
    errno = 0;
    const long double rl = routines::sqrt(xl);
    EXPECT_EQ(errno, 0) << x;
    const long double ll = library_sqrtl(xl);
    if (std::isnan(ll))
      EXPECT_TRUE(std::isnan(rl)) << x;
    else
      EXPECT_TRUE(same_bits(rl, ll)) << x;
  }
  // Roots that are exact, and the long double subnormals.
  EXPECT_EQ(routines::sqrt(0x1p-1074), 0x1p-537);
  EXPECT_EQ(routines::sqrt(0x1p-16444L), 0x1p-8222L);
  EXPECT_EQ(routines::sqrt(9.0L), 3.0L);
}

TEST(HardwareSqrt, RandomPatternsAsTheCLibrary) {
  std::mt19937_64 rng(20261221);
  int differ = 0, differ_long = 0;
  for (int i = 0; i < 1000000; ++i) {
    // Positive doubles of every binade, subnormals included.
    const double x = double_of(rng() >> 1);
    if (std::isnan(x)) continue;
    differ += bits_of(routines::sqrt(x)) != bits_of(library_sqrt(x));
    // Long doubles with all 64 significand bits set at random.
    const long double xl = std::ldexp(static_cast<long double>(rng() | (1ULL << 63)),
                                      static_cast<int>(rng() % 32000) - 16000);
    differ_long += !same_bits(routines::sqrt(xl), library_sqrtl(xl));
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(differ_long, 0);
}

}  // namespace
