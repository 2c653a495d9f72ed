// The bit forms of frexp, ldexp, their long double versions and the long
// double floor and ceiling, against the platform's routines, bit for bit
// and exponent for exponent: on special values, every power of two with
// its neighbours, scale factors that reach and cross both ends of the
// range, and random bit patterns (for long double also the encodings no
// arithmetic produces). The platform's routines are exact in the default
// floating-point mode of the thread, so they are evaluated there; the bit
// forms are evaluated in each flush-to-zero and denormals-are-zero mode and
// must give the same bits in every one, and leave errno as it was (the
// platform's ldexp sets ERANGE on overflow and underflow; the forms never
// touch errno).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace {

using vorna::math::tools::exact_ceil;
using vorna::math::tools::exact_floor;
using vorna::math::tools::exact_frexp;
using vorna::math::tools::exact_ldexp;

std::uint64_t bits(double x) { return vorna::math::tools::bits_of(x); }
double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }
// The ten bytes of an extended value; the padding is not compared.
bool same(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
long double extended(std::uint64_t significand, std::uint16_t sign_exponent) {
  long double x = 0;
  std::memcpy(&x, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &sign_exponent, 2);
  return x;
}

const struct mode {
  const char* name;
  unsigned bits;
} kModes[] = {{"default", 0},
              {"flush-to-zero", 1u << 15},
              {"denormals-are-zero", 1u << 6},
              {"both", (1u << 15) | (1u << 6)}};

// Runs body(mode name) once in each denormal mode of the thread.
template <class Body>
void in_each_mode(Body body) {
  const unsigned saved = _mm_getcsr();
  for (const mode& m : kModes) {
    _mm_setcsr((saved & ~((1u << 15) | (1u << 6))) | m.bits);
    body(m.name);
  }
  _mm_setcsr(saved);
}

// errno before each bit form; a form that writes errno changes it.
constexpr int kErrnoSentinel = 12345;

std::vector<double> double_inputs() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {0.0,
                           -0.0,
                           inf,
                           -inf,
                           std::nan(""),
                           -std::nan(""),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           from_bits(0x7ff0000000000001ULL),
                           from_bits(0x000fffffffffffffULL),
                           0.1,
                           -3.75};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double s : {1.0, -1.0})
      for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), 1.5 * p})
        if (std::isfinite(x)) v.push_back(s * x);
  }
  std::mt19937_64 g(3);
  for (int i = 0; i < 20000; ++i) v.push_back(from_bits(g()));
  // Subnormals with random significands: the normalisation by counting
  // leading zeros, and the rounding of their scalings.
  for (int i = 0; i < 5000; ++i) v.push_back(from_bits(g() & 0x800fffffffffffffULL));
  return v;
}

const int kScales[] = {0,
                       1,
                       -1,
                       2,
                       -2,
                       52,
                       -52,
                       53,
                       -53,
                       54,
                       -54,
                       1022,
                       -1022,
                       1023,
                       -1023,
                       1024,
                       -1024,
                       1074,
                       -1074,
                       1075,
                       -1075,
                       1076,
                       -1076,
                       2046,
                       -2046,
                       2047,
                       -2047,
                       2098,
                       -2098,
                       40000,
                       -40000,
                       std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min()};

TEST(ExactScaling, DoubleFormsMatchThePlatformInEveryDenormalMode) {
  const std::vector<double> inputs = double_inputs();
  // The platform's results, in the default mode.
  std::vector<double> split(inputs.size()), scaled;
  std::vector<int> exponent(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    split[i] = ::frexp(inputs[i], &exponent[i]);
    for (int n : kScales) scaled.push_back(::ldexp(inputs[i], n));
  }
  in_each_mode([&](const char* mode) {
    std::size_t failures = 0, k = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const double x = inputs[i];
      int e = 0;
      errno = kErrnoSentinel;
      const double m = exact_frexp(x, &e);
      if ((bits(m) != bits(split[i]) || errno != kErrnoSentinel ||
           (std::isfinite(x) && e != exponent[i])) &&
          ++failures <= 5)
        ADD_FAILURE() << mode << " frexp " << std::hexfloat << x;
      for (int n : kScales) {
        errno = kErrnoSentinel;
        const double s = exact_ldexp(x, n);
        if ((bits(s) != bits(scaled[k]) || errno != kErrnoSentinel) && ++failures <= 5)
          ADD_FAILURE() << mode << " ldexp " << std::hexfloat << x << ' ' << std::dec << n;
        ++k;
      }
    }
    EXPECT_EQ(failures, 0u) << mode;
  });
}

// Results below the normal range round to nearest, ties to even, on the
// grid of 2^-1074 and 2^-16445: written out, independently of any libm.
TEST(ExactScaling, ScalingIntoTheSubnormalsRoundsToNearestEven) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double x;
    int n;
    double expected;
  } doubles[] = {
      {1.0, -1074, tiny},
      {1.0, -1075, 0.0},  // exactly half: to even, 0
      {1.5, -1075, tiny},
      {-1.0, -1075, -0.0},  // above half; the sign kept
      {1.5, -1074, 2 * tiny},
      {1.25, -1074, tiny},  // 1.5 units: to even 2; 1.25: 1
      {2.5, -1074, 2 * tiny},
      {3.5, -1074, 4 * tiny},                   // ties either way to even
      {0x1.fffffffffffffp0, -1023, 0x1p-1022},  // the carry into the normals
      {0x1p-1074, 1074, 1.0},
      {0x1p-1074, -1, 0.0},
      {0x1.8p-1074, 0, 0x1.8p-1074},
      {0x1p1023, 1, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : doubles) {
    errno = kErrnoSentinel;
    const double r = exact_ldexp(c.x, c.n);
    EXPECT_EQ(bits(r), bits(c.expected)) << std::hexfloat << c.x << " * 2^" << std::dec << c.n;
    EXPECT_EQ(errno, kErrnoSentinel);
  }
  const long double ltiny = std::numeric_limits<long double>::denorm_min();
  const struct {
    long double x;
    int n;
    long double expected;
  } longs[] = {
      {1.0L, -16445, ltiny},
      {1.0L, -16446, 0.0L},
      {1.5L, -16446, ltiny},
      {1.5L, -16445, 2 * ltiny},
      {2.5L, -16445, 2 * ltiny},
      {-1.0L, -16446, -0.0L},
      {0xf.fffffffffffffffp-4L, -16382, 0x1p-16382L},  // the carry into the normals
      {0x1p16383L, 1, std::numeric_limits<long double>::infinity()},
  };
  for (const auto& c : longs) {
    errno = kErrnoSentinel;
    const long double r = exact_ldexp(c.x, c.n);
    EXPECT_TRUE(same(r, c.expected)) << c.x << " * 2^" << c.n << " gave " << r;
    EXPECT_EQ(errno, kErrnoSentinel);
  }
}

std::vector<long double> long_double_inputs() {
  const long double inf = std::numeric_limits<long double>::infinity();
  std::vector<long double> v = {0.0L,
                                -0.0L,
                                inf,
                                -inf,
                                std::nanl(""),
                                -std::nanl(""),
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::min(),
                                0.1L,
                                -3.75L,
                                0.5L,
                                -0.5L,
                                0x1p63L,
                                -0x1p63L,
                                0x1.fffffffffffffffep62L,
                                -0x1.fffffffffffffffep62L,
                                extended(0x4000000000000000ULL, 0x3fff),  // unnormal
                                extended(0x0000000000000000ULL, 0x4005),  // pseudo-zero
                                extended(0xc000000000000000ULL, 0x0000),  // pseudo-denormals
                                extended(0x8000000000000000ULL, 0x8000),
                                extended(0x0000000000000000ULL, 0x7fff),   // pseudo-infinity
                                extended(0x0000000000000001ULL, 0xffff),   // pseudo-NaN
                                extended(0x8000000000000001ULL, 0x7fff)};  // signalling NaN
  for (int e = -16445; e <= 16383; e += (e > -16300 && e < 16300 && (e < -70 || e > 70)) ? 37 : 1) {
    const long double p = std::ldexp(1.0L, e);
    for (long double s : {1.0L, -1.0L})
      for (long double x :
           {p, std::nextafter(p, 0.0L), std::nextafter(p, inf), 1.5L * p, 1.25L * p})
        if (std::isfinite(x)) v.push_back(s * x);
  }
  std::mt19937_64 g(5);
  for (int i = 0; i < 20000; ++i) v.push_back(extended(g(), static_cast<std::uint16_t>(g())));
  // Valid encodings with random significands: normals near the units
  // place (floor and ceiling), and subnormals.
  for (int i = 0; i < 20000; ++i) {
    const std::uint16_t sign = (g() & 1) ? 0x8000 : 0;
    v.push_back(extended(g() | 0x8000000000000000ULL,
                         static_cast<std::uint16_t>(sign | (16383 + g() % 70))));
    v.push_back(extended(g() >> (g() % 64), sign));
  }
  return v;
}

TEST(ExactScaling, LongDoubleFormsMatchThePlatform) {
  const std::vector<long double> inputs = long_double_inputs();
  const int scales[] = {0,
                        1,
                        -1,
                        63,
                        -63,
                        64,
                        -64,
                        16382,
                        -16382,
                        16383,
                        -16383,
                        16445,
                        -16445,
                        16446,
                        -16446,
                        32766,
                        -32766,
                        32767,
                        -32767,
                        70000,
                        -70000,
                        std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()};
  std::size_t failures = 0;
  for (long double x : inputs) {
    int e_platform = 0, e_exact = 0;
    const long double m_platform = ::frexpl(x, &e_platform);
    errno = kErrnoSentinel;
    const long double m_exact = exact_frexp(x, &e_exact);
    if ((!same(m_platform, m_exact) || errno != kErrnoSentinel ||
         (std::isfinite(x) && e_platform != e_exact)) &&
        ++failures <= 5)
      ADD_FAILURE() << "frexpl " << x;
    for (int n : scales) {
      const long double s_platform = ::ldexpl(x, n);
      errno = kErrnoSentinel;
      const long double s_exact = exact_ldexp(x, n);
      if ((!same(s_platform, s_exact) || errno != kErrnoSentinel) && ++failures <= 5)
        ADD_FAILURE() << "ldexpl " << x << ' ' << n;
    }
    errno = kErrnoSentinel;
    if ((!same(::floorl(x), exact_floor(x)) || !same(::ceill(x), exact_ceil(x)) ||
         errno != kErrnoSentinel) &&
        ++failures <= 5)
      ADD_FAILURE() << "floorl/ceill " << x;
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
