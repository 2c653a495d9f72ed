// The bit forms of frexp, ldexp and their long double versions against the
// platform's routines, bit for bit, exponent for exponent and errno for
// errno: on special values, every power of two with its neighbours, scale
// factors that reach and cross both ends of the range, and random bit
// patterns; the double forms also under each flush-to-zero and
// denormals-are-zero mode of the thread.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vorna/math/tools/exact_scaling.hpp"
#include "vorna/math/tools/bits.hpp"

namespace {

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

std::vector<double> double_inputs() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {0.0, -0.0, inf, -inf, std::nan(""), -std::nan(""),
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                           from_bits(0x7ff0000000000001ULL), 0.1, -3.75};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double s : {1.0, -1.0})
      for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, inf)}) v.push_back(s * x);
  }
  std::mt19937_64 g(3);
  for (int i = 0; i < 20000; ++i) v.push_back(from_bits(g()));
  return v;
}

const int kScales[] = {0,    1,     -1,    2,     -2,    52,    -52,  53,    -53,  54,
                       -54,  1022,  -1022, 1023,  -1023, 1024,  -1024, 1074, -1074, 1075,
                       -1075, 2046, -2046, 2047,  -2047, 2098,  -2098, 40000, -40000,
                       std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};

void compare_double_forms(const char* mode) {
  std::size_t failures = 0;
  for (double x : double_inputs()) {
    int e_platform = 0, e_exact = 0;
    errno = 0;
    const double m_platform = ::frexp(x, &e_platform);
    const int errno_platform = errno;
    errno = 0;
    const double m_exact = exact_frexp(x, &e_exact);
    const bool split_same = bits(m_platform) == bits(m_exact) && errno == errno_platform &&
                            (std::isnan(x) || std::isinf(x) || e_platform == e_exact);
    if (!split_same && ++failures <= 5) ADD_FAILURE() << mode << " frexp " << std::hexfloat << x;
    for (int n : kScales) {
      errno = 0;
      const double s_platform = ::ldexp(x, n);
      const int errno_scaled = errno;
      errno = 0;
      const double s_exact = exact_ldexp(x, n);
      if ((bits(s_platform) != bits(s_exact) || errno != errno_scaled) && ++failures <= 5)
        ADD_FAILURE() << mode << " ldexp " << std::hexfloat << x << ' ' << n;
    }
  }
  EXPECT_EQ(failures, 0u) << mode;
}

TEST(ExactScaling, DoubleFormsMatchThePlatformInEveryDenormalMode) {
  const unsigned saved = _mm_getcsr();
  const struct {
    const char* name;
    unsigned bits;
  } modes[] = {{"default", 0}, {"flush-to-zero", 1u << 15}, {"denormals-are-zero", 1u << 6},
               {"both", (1u << 15) | (1u << 6)}};
  for (const auto& m : modes) {
    _mm_setcsr((saved & ~((1u << 15) | (1u << 6))) | m.bits);
    compare_double_forms(m.name);
  }
  _mm_setcsr(saved);
}

TEST(ExactScaling, LongDoubleFormsMatchThePlatform) {
  const long double inf = std::numeric_limits<long double>::infinity();
  std::vector<long double> v = {0.0L, -0.0L, inf, -inf, std::nanl(""),
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::min(), 0.1L, -3.75L,
                                extended(0x4000000000000000ULL, 0x3fff),   // unnormal
                                extended(0x8000000000000000ULL, 0x0000),   // pseudo-denormal
                                extended(0x0000000000000000ULL, 0x7fff)};  // pseudo-infinity
  for (int e = -16445; e <= 16383; e += (e > -16300 && e < 16300) ? 37 : 1) {
    const long double p = std::ldexp(1.0L, e);
    for (long double s : {1.0L, -1.0L})
      for (long double x : {p, std::nextafter(p, 0.0L), std::nextafter(p, inf)}) v.push_back(s * x);
  }
  std::mt19937_64 g(5);
  for (int i = 0; i < 20000; ++i)
    v.push_back(extended(g(), static_cast<std::uint16_t>(g())));
  const int scales[] = {0, 1, -1, 63, -63, 64, -64, 16382, -16382, 16383, -16383, 16445,
                        -16445, 16446, -16446, 32766, -32766, 32767, -32767, 70000, -70000};
  std::size_t failures = 0;
  for (long double x : v) {
    int e_platform = 0, e_exact = 0;
    errno = 0;
    const long double m_platform = ::frexpl(x, &e_platform);
    const int errno_platform = errno;
    errno = 0;
    const long double m_exact = exact_frexp(x, &e_exact);
    if ((!same(m_platform, m_exact) || errno != errno_platform ||
         (std::isfinite(x) && e_platform != e_exact)) &&
        ++failures <= 5)
      ADD_FAILURE() << "frexpl " << x;
    for (int n : scales) {
      errno = 0;
      const long double s_platform = ::ldexpl(x, n);
      const int errno_scaled = errno;
      errno = 0;
      const long double s_exact = exact_ldexp(x, n);
      if ((!same(s_platform, s_exact) || errno != errno_scaled) && ++failures <= 5)
        ADD_FAILURE() << "ldexpl " << x << ' ' << n;
    }
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
