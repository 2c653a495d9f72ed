// Arguments a caller may hand the library without meaning any harm: NaNs
// with payloads and either sign, infinities, subnormals, the largest values,
// the thresholds where the kernels change method, every power of two with
// its neighbours, and random bit patterns. Random draws use fixed seeds so a
// failure can be replayed.
#ifndef VORNA_TESTS_SUPPORT_HOSTILE_INPUTS_HPP
#define VORNA_TESTS_SUPPORT_HOSTILE_INPUTS_HPP

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "export_table.hpp"

namespace vorna_reliability {

// Special values and method thresholds, each with both signs.
inline std::vector<double> special_doubles() {
  const double min = std::numeric_limits<double>::min();
  const double denorm = std::numeric_limits<double>::denorm_min();
  const double max = std::numeric_limits<double>::max();
  const double magnitudes[] = {0.0,
                               denorm,
                               2 * denorm,
                               min - denorm,
                               min,
                               min + denorm,
                               0x1p-968,
                               0x1p-968 - 0x1p-1021,
                               0x1p-916,
                               1e-300,
                               1e-200,
                               0x1p-75,
                               0x1p-63,
                               1e-10,
                               9.999999999999999e-11,
                               3.2927225399135962e-10,
                               1.8145860519450700e-05,
                               0x1p-26,
                               0.25,
                               0.49999999999999994,
                               0.5,
                               0.75,
                               1.0 - 0x1p-53,
                               1.0,
                               1.0 + 0x1p-52,
                               1.4616321449683622,
                               1.5,
                               2.0,
                               2.5,
                               3.0,
                               3.5,
                               4.5,
                               5.8,
                               5.80000019073486328125,
                               6.0,
                               10.0,
                               15.0,
                               19.5,
                               20.0,
                               20.5,
                               27.0,
                               27.5,
                               28.0,
                               100.0,
                               141.5,
                               169.0,
                               170.0,
                               170.5,
                               171.0,
                               171.62,
                               172.0,
                               200.0,
                               709.7827128933841,
                               709.79,
                               710.0,
                               1000.0,
                               11355.5,
                               11356.0,
                               11357.0,
                               3e9,
                               4e9,
                               1e15,
                               0x1p52,
                               0x1p52 + 1,
                               0x1p53,
                               0x1p62,
                               0x1p63 - 1024,
                               0x1p63,
                               1e19,
                               1e100,
                               1e300,
                               max / 2,
                               max - 0x1p970,
                               max,
                               std::numeric_limits<double>::infinity()};
  std::vector<double> out;
  for (double m : magnitudes) {
    out.push_back(m);
    out.push_back(-m);
  }
  // NaNs: quiet and signalling, with payloads, both signs.
  const std::uint64_t nans[] = {0x7ff8000000000000ull, 0x7ff0000000000001ull, 0x7fffffffffffffffull,
                                0x7ff4000000000000ull, 0x7ff800000000deadull};
  for (std::uint64_t b : nans)
    for (std::uint64_t sign : {0ull, 1ull << 63}) out.push_back(from_bits(b | sign));
  return out;
}

// Every power of two from the smallest subnormal to the largest, with the
// doubles on either side, both signs.
inline std::vector<double> powers_of_two_and_neighbours() {
  std::vector<double> out;
  for (int e = -1074; e <= 1023; ++e) {
    double p = 1.0;
    // 2^e built by exact halvings and doublings; no library scaling routine.
    for (int i = 0; i < e; ++i) p *= 2;
    for (int i = 0; i > e; --i) p /= 2;
    const std::uint64_t b = bits_of(p);
    for (std::uint64_t n : {b - 1, b, b + 1}) {
      if (n == 0x7ff0000000000000ull) continue;  // beyond the largest
      out.push_back(from_bits(n));
      out.push_back(-from_bits(n));
    }
  }
  return out;
}

// Uniform 64-bit patterns: every exponent equally likely, NaNs included.
inline std::vector<double> random_patterns(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::vector<double> out(n);
  for (double& v : out) v = from_bits(gen());
  return out;
}

// Random doubles whose binary exponent lies in [lo, hi]: the range where
// the kernels switch between their approximations.
inline std::vector<double> random_moderate(std::size_t n, int lo, int hi, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_int_distribution<int> exponent(lo, hi);
  std::vector<double> out(n);
  for (double& v : out) {
    const std::uint64_t fraction = gen() & ((1ull << 52) - 1);
    const std::uint64_t sign = gen() & (1ull << 63);
    const std::uint64_t biased = static_cast<std::uint64_t>(exponent(gen) + 1023);
    v = from_bits(sign | (biased << 52) | fraction);
  }
  return out;
}

// An x87 extended value from its sign-and-exponent word and its 64-bit
// significand (explicit leading bit).
inline long double make_extended(std::uint16_t sign_exponent, std::uint64_t significand) {
  long double v = 0.0L;  // the six padding bytes stay zero
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &sign_exponent, 2);
  return v;
}

// Directions for nexttoward: every special double widened, and long double
// values no double can hold (between two doubles, beyond the double range,
// the extended format's own limits).
inline std::vector<long double> special_directions() {
  std::vector<long double> out;
  for (double d : special_doubles()) out.push_back(d);
  const long double extras[] = {1.0L + 0x1p-60L,
                                1.0L - 0x1p-64L,
                                0x1p-1075L,
                                0x1p-1080L,
                                1e-4000L,
                                1e4000L,
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::min(),
                                std::numeric_limits<long double>::denorm_min(),
                                0x1p1024L,
                                0x1p-1022L - 0x1p-1100L};
  for (long double v : extras) {
    out.push_back(v);
    out.push_back(-v);
  }
  return out;
}

// A random direction near y: y widened with random bits below the double's
// 53, so that it lies between y and a neighbour.
inline long double direction_near(double y, std::uint64_t noise) {
  long double w = y;
  if (!(w == w) || w - w != 0) return w;  // NaN or infinite: keep as it is
  std::uint64_t significand;
  std::memcpy(&significand, &w, 8);
  if (significand >> 63) {  // normal in the extended format
    significand |= noise & 0x7ff;
    std::memcpy(&w, &significand, 8);
  }
  return w;
}

}  // namespace vorna_reliability

#endif
