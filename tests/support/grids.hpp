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

}  // namespace testing
}  // namespace vorna

#endif
