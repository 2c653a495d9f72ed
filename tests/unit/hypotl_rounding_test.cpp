// hypotl is correctly rounded: its common path decides the rounding of the
// root from integer residuals, next to midpoints included (and so does
// hypotf's, at its exact midpoints). These tests aim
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
  int of_three = 0;
  for (int draw = 0; draw < 2000000 && pairs.size() < 12000; ++draw) {
    // m near 2^32 (f = 1) or near 2^31.2 (f = 3), k below it: the legs stay
    // below 2^64 often enough.
    const std::uint64_t f = draw & 1 ? 3 : 1;
    const unsigned __int128 m =
        (f == 1 ? std::uint64_t(1) << 32 : std::uint64_t(0x9a000000)) + (gen() & ((1u << 28) - 1));
    const unsigned __int128 k = gen() % static_cast<std::uint64_t>(m);
    const unsigned __int128 a = f * (m * m - k * k), b = f * 2 * m * k, c = f * (m * m + k * k);
    if ((a >> 64) || (b >> 64) || !(c >> 64) || (c >> 65) || !(c & 1) || a == 0) continue;
    const long double x = static_cast<long double>(static_cast<std::uint64_t>(a));
    const long double y = static_cast<long double>(static_cast<std::uint64_t>(b));
    pairs.emplace_back(x, y);
    pairs.emplace_back(std::nextafter(x, 0.0L), y);
    pairs.emplace_back(x, std::nextafter(y, HUGE_VALL));
    of_three += f == 3;
  }
  // The hypotenuse of a primitive triple is 1 modulo 4, so the even
  // neighbour of c is c - 1; of 3c, 3 modulo 4, it is 3c + 1.
  EXPECT_GT(of_three, 300);
  // Within 2^+-8000 the integer path decides; beyond, the general code.
  EXPECT_EQ(wrong_results(pairs, {0, -5000, 7900, -8100, 8100}), 0);
}

// hypotf at exact midpoints whose even neighbour lies above and below:
// Pythagorean triples with an odd hypotenuse c of 25 bits (1 modulo 4: the
// even neighbour is c - 1) and three times them (3 modulo 4: c + 1).
TEST(Hypotf, ExactMidpointsRoundToTheEvenNeighbourOnBothSides) {
  int checked[2] = {0, 0}, wrong = 0;
  for (std::int64_t m = 2; m < 4200; ++m)
    for (std::int64_t k = 1 + (m & 1); k < m; k += 2)
      for (std::int64_t f : {1, 3}) {
        const std::int64_t a = f * (m * m - k * k), b = f * 2 * m * k, c = f * (m * m + k * k);
        if (c < (std::int64_t(1) << 24) || c >= (std::int64_t(1) << 25) ||
            a >= (std::int64_t(1) << 24) || b >= (std::int64_t(1) << 24))
          continue;
        const float want = static_cast<float>((c & 3) == 1 ? c - 1 : c + 1);
        for (int scale : {0, -100, 100}) {
          const float x = std::ldexp(static_cast<float>(a), scale);
          const float y = std::ldexp(static_cast<float>(b), scale);
          const float r = vorna_hypotf(x, y);
          ++checked[(c & 3) == 3];
          if (r != std::ldexp(want, scale) && ++wrong <= 5)
            ADD_FAILURE() << "hypotf(" << a << ", " << b << ") 2^" << scale << " = " << r;
        }
      }
  EXPECT_GT(checked[0], 1000);
  EXPECT_GT(checked[1], 1000);
  EXPECT_EQ(wrong, 0);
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
