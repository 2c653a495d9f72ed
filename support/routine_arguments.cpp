#include "routine_arguments.hpp"

#include <cmath>
#include <limits>

#include "vorna/math/special_functions/lanczos.hpp"
#include "vorna/math/tools/limits.hpp"

namespace vorna {
namespace testing {
namespace {

// A positive long double from an integer key: exponent field above the 63
// fraction bits, in the order of the values.
long double from_key(unsigned __int128 k) {
  const int field = static_cast<int>(k >> 63);
  const long double fraction =
      static_cast<long double>(static_cast<std::uint64_t>(k) & 0x7fffffffffffffffULL);
  return field == 0 ? std::ldexp(fraction, -16445)
                    : std::ldexp(1.0L + fraction * 0x1p-63L, field - 16383);
}
unsigned __int128 key_of(long double a) {
  int e;
  const long double m = std::frexp(a, &e);  // a = m 2^e, m in [0.5, 1)
  if (e <= -16382) return static_cast<unsigned __int128>(std::ldexp(a, 16445));
  const std::uint64_t fraction = static_cast<std::uint64_t>(std::ldexp(m, 64) - 0x1p63L);
  return (static_cast<unsigned __int128>(e - 1 + 16383) << 63) | fraction;
}

// Uniform over the bit patterns of [lo, hi], 0 < lo < hi.
long double by_pattern(long double lo, long double hi, std::mt19937_64& rng) {
  const unsigned __int128 a = key_of(lo), span = key_of(hi) - a;
  const unsigned __int128 r = (static_cast<unsigned __int128>(rng()) << 64) | rng();
  return from_key(a + r % (span + 1));
}
long double in_value(long double lo, long double hi, std::mt19937_64& rng) {
  return lo + (hi - lo) * (static_cast<long double>(rng() >> 1) * 0x1p-63L);
}
long double either_sign(long double v, std::mt19937_64& rng) { return (rng() & 1) ? -v : v; }

const long double kMaxL = std::numeric_limits<long double>::max();
const long double kMinL = std::numeric_limits<long double>::denorm_min();

std::vector<routine_arguments> make_sets() {
  using A = routine_argument;
  using R = std::mt19937_64;
  return {
      {"exp",
       routine::exp,
       {{"kernels: -z^2 and -d of erf/erfc, expm1's (0.5, 709.8), zgh of tgamma: [-784, 2875]",
         [](R& r) {
           return A{in_value(-784, 2875, r), 0};
         }},
        {"whole domain by pattern, both signs, to the overflow and underflow limits",
         [](R& r) {
           return A{either_sign(by_pattern(0x1p-70L, 11400, r), r), 0};
         }},
        {"overflow and subnormal limits: [11355, 11357] and [-11400, -11355]",
         [](R& r) {
           return A{(r() & 1) ? in_value(11355, 11356.5L, r) : in_value(-11400, -11355, r), 0};
         }}}},
      {"expm1",
       routine::expm1,
       {{"near 0 and over the domain by pattern, both signs: |x| in [2^-80, 11356]",
         [](R& r) {
           return A{either_sign(by_pattern(0x1p-80L, 11356, r), r), 0};
         }}}},
      {"log",
       routine::log,
       {{"kernels: [1, 2^1075) by pattern (acosh, asinh, atanh ratios, gamma)",
         [](R& r) {
           return A{by_pattern(1, 0x1p1075L, r), 0};
         }},
        {"near 1: 1 + u 2^-j, |u| < 1, j up to 64",
         [](R& r) {
           return A{1 + std::ldexp(in_value(-1, 1, r), -1 - static_cast<int>(r() % 64)), 0};
         }},
        {"whole domain by pattern, subnormals included",
         [](R& r) {
           return A{by_pattern(kMinL, kMaxL, r), 0};
         }}}},
      {"log1p",
       routine::log1p,
       {{"kernels and near 0: |x| in [2^-80, 0.75] by pattern, both signs",
         [](R& r) {
           return A{either_sign(by_pattern(0x1p-80L, 0.75L, r), r), 0};
         }},
        {"near -1: -1 + 2^-j u",
         [](R& r) {
           return A{-1 + by_pattern(0x1p-64L, 0.5L, r), 0};
         }},
        {"whole domain by pattern: (-1, 0) and (0, max]",
         [](R& r) {
           return A{(r() & 1) ? -by_pattern(kMinL, 1 - 0x1p-64L, r) : by_pattern(kMinL, kMaxL, r),
                    0};
         }}}},
      {"log1p (double)",
       routine::log1p_of_double,
       {{"near 0 and over the domain by pattern: |x| in [2^-60, 2^1023], both signs within (-1, 0)",
         [](R& r) {
           long double v = by_pattern(0x1p-60L, 0x1p1023L, r);
           if ((r() & 1) && v < 1) v = -v;
           return A{static_cast<long double>(static_cast<double>(v)), 0};
         }}}},
      {"sin",
       routine::sin,
       {{"the kernels' range [0, pi/2] in value",
         [](R& r) {
           return A{in_value(0, 1.5707963267948966192L, r), 0};
         }},
        {"(0, pi/2] by pattern",
         [](R& r) {
           return A{by_pattern(kMinL, 1.5707963267948966192L, r), 0};
         }}}},
      {"pow",
       routine::pow,
       {{"tgamma's zgh^(z - 1/2) and zgh^(z/2 - 1/4) for x in (0, 171.7), (-20, 0), [-2860, -20]",
         draw_gamma_power},
        {"the same for x within 2^-54 .. 2^-32 of a half-integer: |z - 1/2| from 2^-54",
         draw_gamma_power_near_a_half},
        {"x > 0 by pattern, |y ln x| by pattern up to 11400 (overflow and underflow limits)",
         [](R& r) {
           long double x = by_pattern(kMinL, kMaxL, r);
           if (x == 1) x = 2;
           const long double t = either_sign(by_pattern(0x1p-70L, 11400, r), r);
           return A{x, t / std::log(x)};
         }}}},
  };
}

}  // namespace

bool gamma_power_argument(double x, routine_argument& a) {
  namespace tools = vorna::math::tools;
  if (!std::isfinite(x)) return false;
  long double z = x;
  if (z <= 0) {
    if (std::floor(z) == z) return false;
    if (z <= -20) {
      z = -z;
    } else {
      while (z < 0) z += 1;  // exact: x has 53 bits, z at most 64
    }
  }
  if ((std::floor(z) == z && z < 170) || z < tools::root_epsilon<long double>()) return false;
  const long double zgh =
      (z + static_cast<long double>(vorna::math::lanczos::lanczos17m64::g())) - 0.5L;
  const long double l = std::log(zgh), limit = tools::log_max_value<long double>();
  if (z * l <= limit) {
    a = {zgh, z - 0.5L};
    return true;
  }
  if (l * z / 2 > limit) return false;
  a = {zgh, z / 2 - 0.25L};
  return true;
}

routine_argument draw_gamma_power(std::mt19937_64& rng) {
  for (routine_argument a;;) {
    const std::uint64_t part = rng() % 4;
    const long double x = part < 2    ? in_value(0, 171.7L, rng)
                          : part == 2 ? in_value(-20, 0, rng)
                                      : in_value(-2860, -20, rng);
    if (gamma_power_argument(static_cast<double>(x), a)) return a;
  }
}

routine_argument draw_gamma_power_near_a_half(std::mt19937_64& rng) {
  for (routine_argument a;;) {
    // Half of them next to 1/2 and -1/2, where neighbouring doubles are
    // 2^-54 apart: z - 1/2 there reaches below 2^-48 most often.
    const double half = 0.5 - static_cast<double>((rng() & 1) ? rng() % 2 : rng() % 21);
    const long double d = std::ldexp(in_value(1, 2, rng), -54 + static_cast<int>(rng() % 22));
    const double x = static_cast<double>(half + ((rng() & 1) ? d : -d));
    if (x != half && gamma_power_argument(x, a)) return a;
  }
}

const std::vector<routine_arguments>& routine_argument_sets() {
  static const std::vector<routine_arguments> sets = make_sets();
  return sets;
}

std::vector<routine_argument> draw_arguments(std::size_t k, std::size_t s, std::size_t count,
                                             std::uint64_t seed) {
  std::seed_seq seq{seed, static_cast<std::uint64_t>(k) + 1, static_cast<std::uint64_t>(s) + 1};
  std::mt19937_64 rng(seq);
  std::vector<routine_argument> in(count);
  for (routine_argument& a : in) a = routine_argument_sets()[k].sets[s].draw(rng);
  return in;
}

std::size_t share_of_set(std::size_t samples, std::size_t sets, std::size_t s) {
  return samples / sets + (s < samples % sets ? 1 : 0);
}

}  // namespace testing
}  // namespace vorna
