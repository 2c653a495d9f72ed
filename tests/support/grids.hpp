// Grids of arguments shared by the tests: logarithmic and even spacings.
#ifndef VORNA_TESTS_SUPPORT_GRIDS_HPP
#define VORNA_TESTS_SUPPORT_GRIDS_HPP

#include <cmath>
#include <vector>

namespace vorna {
namespace testing {

// Magnitudes from 10^lo to 10^hi on a logarithmic scale, n + 1 of them.
inline std::vector<long double> log_spread(long double lo, long double hi, int n) {
  std::vector<long double> v;
  for (int i = 0; i <= n; ++i) v.push_back(std::pow(10.0L, lo + (hi - lo) * i / n));
  return v;
}

// n arguments from lo to hi, evenly spaced in log scale.
inline std::vector<long double> geometric(long double lo, long double hi, int n) {
  std::vector<long double> v;
  const long double step = std::pow(hi / lo, 1.0L / (n - 1));
  long double z = lo;
  for (int i = 0; i < n; ++i, z *= step) v.push_back(z);
  return v;
}

// n arguments from lo to hi, evenly spaced, each rounded to a double.
inline std::vector<double> linear(double lo, double hi, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(lo + (hi - lo) * i / (n - 1));
  return v;
}

// Every binary exponent of double, normal and subnormal, each with a spread
// of significands (1, its successor, 2^(1/3), 1.5, 2^(2/3), sqrt 3 and the
// largest below 2): the nonzero finite values among them, subnormal ones
// rounded (still inputs).
inline std::vector<double> every_exponent() {
  const double significands[] = {1.0,
                                 1.0 + 0x1p-52,
                                 1.2599210498948732,
                                 1.5,
                                 1.5874010519681996,
                                 1.9999999999999998,
                                 1.7320508075688772};
  std::vector<double> xs;
  for (int e = -1074; e <= 1023; ++e)
    for (double s : significands) {
      const double x = std::ldexp(s, e);
      if (x != 0 && std::isfinite(x)) xs.push_back(x);
    }
  return xs;
}

}  // namespace testing
}  // namespace vorna

#endif
