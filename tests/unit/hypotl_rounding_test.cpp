// hypotl is correctly rounded: its common path decides the rounding of the
// root from integer residuals, next to midpoints included. These tests aim
// at the decisions that rarely happen on random sides: exact midpoints (a
// hypotenuse of 65 odd bits, halfway between two long doubles), the
// neighbours of the binade boundary 2^64 of the significand, the fraction
// of the sum of the squares that the shift of y^2 drops, and the switch to
// the general code beyond 2^+-8000.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vorna/math_c99.h"

namespace {

// The long double nearest hypot(x, y), ties to even, over the whole
// exponent range of the format (overflow to infinity included).
long double correctly_rounded_hypotl(long double x, long double y) {
  mpfr_t a, b, r;
  mpfr_inits2(64, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(a, x, MPFR_RNDN);
  mpfr_set_ld(b, y, MPFR_RNDN);
  mpfr_hypot(r, a, b, MPFR_RNDN);
  const long double v = mpfr_get_ld(r, MPFR_RNDN);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return v;
}

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Checks every pair against MPFR at each scale, both orders and signs, and
// the errno of an overflow; returns the number of wrong results.
int wrong_results(const std::vector<std::pair<long double, long double>>& pairs,
                  std::initializer_list<int> scales) {
  int wrong = 0;
  for (const auto& p : pairs)
    for (int scale : scales) {
      const long double x = std::ldexp(p.first, scale), y = std::ldexp(p.second, scale);
      const long double want = correctly_rounded_hypotl(x, y);
      for (int order = 0; order < 2; ++order) {
        errno = 0;
        const long double r = order ? vorna_hypotl(-y, x) : vorna_hypotl(x, -y);
        const bool ok = same_bits(r, want) && errno == (std::isinf(want) ? ERANGE : 0);
        if (!ok && ++wrong <= 5)
          ADD_FAILURE() << std::hexfloat << "hypotl(" << x << ", " << y << ") = " << r << ", not "
                        << want;
      }
    }
  return wrong;
}

// Pythagorean triples a = m^2 - k^2, b = 2mk, c = m^2 + k^2 with c odd of
// 65 bits: hypot(a, b) = c lies halfway between c - 1 and c + 1, and the
// even neighbour is the rounding. The sides one unit off lie within about
// 2^-64 (relative) of that midpoint, on either side.
TEST(Hypotl, CorrectlyRoundedAtAndNextToMidpoints) {
  std::vector<std::pair<long double, long double>> pairs;
  std::mt19937_64 gen(11);
  while (pairs.size() < 3000) {
    // m just above 2^32 and k just below 2^31 keep both legs below 2^64.
    const unsigned __int128 m = (std::uint64_t(1) << 32) + (gen() & ((std::uint64_t(1) << 28) - 1));
    const unsigned __int128 k = gen() & ((std::uint64_t(1) << 31) - 1);
    const unsigned __int128 a = m * m - k * k, b = 2 * m * k, c = m * m + k * k;
    if ((a >> 64) || (b >> 64) || !(c >> 64) || (c >> 65) || !(c & 1) || a == 0) continue;
    const long double x = static_cast<long double>(static_cast<std::uint64_t>(a));
    const long double y = static_cast<long double>(static_cast<std::uint64_t>(b));
    pairs.emplace_back(x, y);
    pairs.emplace_back(std::nextafter(x, 0.0L), y);
    pairs.emplace_back(x, std::nextafter(y, HUGE_VALL));
  }
  // Within 2^+-8000 the integer path decides; beyond, the general code.
  EXPECT_EQ(wrong_results(pairs, {0, -5000, 7900, -8100, 8100}), 0);
}

// Random significands at every difference of exponents up to the switch to
// returning x (33) and past it, where the shifted-out bits of y^2 are the
// fraction that decides the ties; sums on both sides of 2^128 (the carry
// into the next binade of the root), and the top of the range, where the
// rounded hypotenuse overflows exactly when it is infinite.
TEST(Hypotl, CorrectlyRoundedForEveryRatioAndAtTheTop) {
  std::vector<std::pair<long double, long double>> pairs;
  std::mt19937_64 gen(12);
  for (int i = 0; i < 60000; ++i) {
    const long double x =
        std::ldexp(static_cast<long double>(gen() | (std::uint64_t(1) << 63)), -63);
    long double y = std::ldexp(static_cast<long double>(gen() | (std::uint64_t(1) << 63)), -63);
    y = std::ldexp(y, -static_cast<int>(gen() % 36));
    pairs.emplace_back(x, y);
  }
  // Significands next to 2^64: the largest, and sides whose hypotenuse
  // lies just below or above a power of two.
  const long double top = 0x1.fffffffffffffffep0L;
  for (std::uint64_t j = 0; j < 2000; ++j) {
    const long double y = std::ldexp(static_cast<long double>(j + 1), -40);
    pairs.emplace_back(top, y);
    pairs.emplace_back(std::nextafter(std::sqrt(2.0L), 0.0L), std::sqrt(2.0L) - y * 0x1p-20L);
  }
  EXPECT_EQ(wrong_results(pairs, {0, 100, -300}), 0);
  EXPECT_EQ(wrong_results({{top, top}, {top, 1.0L}, {top, 0x1p-31L}, {1.0L, 1.0L}}, {16383, 16382}),
            0);
}

}  // namespace
