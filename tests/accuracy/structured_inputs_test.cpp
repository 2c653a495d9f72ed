// Sets of inputs built to reach particular parts of the exports, beside the
// random samples of transcendental_test.cpp: every binary exponent, grids
// on a logarithmic scale over the whole range, pairs of every ratio for
// hypot, and the regions of the gamma kernels. Each result is judged
// against MPFR and the tolerance its region declares (tolerances.hpp), and
// where the contract says so, errno stays 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "errno_presets.hpp"
#include "grids.hpp"
#include "sweep.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/limits.hpp"

namespace {

using namespace vorna::testing;

std::vector<input> points(const std::vector<double>& xs) {
  std::vector<input> v;
  for (double x : xs) v.push_back({x, 0.0});
  return v;
}

// Runs the sweep, then calls each input again from errno 0 and from a
// sentinel: the call must report exactly what `report(x, result)` says (0:
// nothing), and a call that reports nothing must leave the sentinel.
template <class Report>
void sweep_reporting(function f, const std::string& what, const std::vector<input>& in,
                     Report report) {
  const function_entry& e = *find(f);
  sweep(e, what, in);
  std::size_t wrong = 0;
  for (const input& v : in)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = call_vorna(e, v);
      const int got = errno, expected = errno_after(preset, report(v.x, r));
      if (got != expected && ++wrong <= 5)
        ADD_FAILURE() << describe_input(f, v.x, v.y) << " = " << r << ": errno " << got << " from "
                      << preset << ", expected " << expected;
    }
  EXPECT_EQ(wrong, 0u) << what;
}

// For a set on which nothing is reported.
void sweep_quiet(function f, const std::string& what, const std::vector<input>& in) {
  sweep_reporting(f, what, in, [](double, double) { return 0; });
}

double positive_bits(std::mt19937_64& gen) {
  return vorna::math::tools::double_of(gen() & 0x7fffffffffffffffULL);
}

// Every binary exponent of double, normal and subnormal, with a spread of
// significands (subnormal ones rounded: still inputs), and random doubles
// over the whole range.
TEST(StructuredInputs, CbrtOverEveryExponent) {
  const std::vector<double> xs = vorna::testing::every_exponent();
  sweep_quiet(function::cbrt, "every exponent", points(xs));
  std::mt19937_64 gen(20240531);
  std::vector<double> random;
  for (int i = 0; i < 20000; ++i) {
    const double x = positive_bits(gen);
    if (std::isfinite(x) && x != 0) random.push_back(x);
  }
  sweep_quiet(function::cbrt, "random doubles", points(random));
}

// Pairs of every magnitude, with ratios from equal sides to far apart.
TEST(StructuredInputs, HypotPairsOfEveryRatio) {
  std::mt19937_64 gen(77);
  std::vector<input> in;
  for (int i = 0; i < 30000; ++i) {
    const double x = positive_bits(gen);
    const int shift = static_cast<int>(gen() % 140) - 70;
    const double y = std::ldexp(x, shift) * ((gen() & 1) ? 1.3 : 0.77);
    if (std::isfinite(x) && std::isfinite(y)) in.push_back({x, y});
  }
  sweep(*find(function::hypot), "pairs of every ratio", in);
}

// An even grid over [-1/2, 1/2] and magnitudes from 1e-300 to 709.7.
TEST(StructuredInputs, Expm1Grid) {
  std::vector<double> xs;
  for (int i = -3000; i <= 3000; ++i) xs.push_back(i / 6000.0);
  for (int i = 0; i <= 600; ++i) {
    const double m = std::pow(10.0, -300.0 + 302.851 * i / 600);
    xs.push_back(m);
    xs.push_back(-m);
  }
  sweep_quiet(function::expm1, "grid", points(xs));
}

// The ranges where erf and erfc vary, and random bit patterns.
TEST(StructuredInputs, ErfAndErfcRandom) {
  std::mt19937_64 gen(20240607);
  std::uniform_real_distribution<double> erf_range(-5.8, 5.8), erfc_range(-6.0, 28.5);
  std::vector<double> erf_x, erfc_x;
  for (int i = 0; i < 5000; ++i) {
    erf_x.push_back(erf_range(gen));
    erfc_x.push_back(erfc_range(gen));
  }
  for (int i = 0; i < 20000; ++i) {
    const double x = vorna::math::tools::double_of(gen());
    if (std::isnan(x)) continue;
    erf_x.push_back(x);
    erfc_x.push_back(x);
  }
  // ERANGE exactly where the result is subnormal or a non-zero erfc
  // became zero; a NaN is reported too, and none is among these inputs.
  auto tiny = [](function f) {
    return [f](double x, double r) {
      return std::fpclassify(r) == FP_SUBNORMAL ||
                     (r == 0 && f == function::erfc && x > 0 && x < 28)
                 ? ERANGE
                 : 0;
    };
  };
  sweep_reporting(function::erf, "ranges and bit patterns", points(erf_x), tiny(function::erf));
  sweep_reporting(function::erfc, "ranges and bit patterns", points(erfc_x), tiny(function::erfc));
}

// A logarithmic grid over the whole normal range: x and -x and 1 + x for
// acosh and asinh, x/(1 + x), its negative and 1 - 1/(1 + x) for atanh.
TEST(StructuredInputs, InverseHyperbolicGrid) {
  for (function f : {function::acosh, function::asinh, function::atanh}) {
    std::vector<double> xs;
    for (long double m : log_spread(-307, 308, 4000)) {
      double c[3] = {static_cast<double>(m), -static_cast<double>(m), 1 + static_cast<double>(m)};
      if (f == function::atanh) {
        c[0] = static_cast<double>(m / (1 + m));
        c[1] = -c[0];
        c[2] = 1 - static_cast<double>(1 / (1 + m));
      }
      for (double x : c) {
        if (f == function::acosh && x < 1) continue;
        if (std::fabs(x) < DBL_MIN || (f == function::atanh && std::fabs(x) >= 1)) continue;
        xs.push_back(x);
      }
    }
    sweep_quiet(f, "logarithmic grid", points(xs));
  }
}

// Every path of the gamma kernel: below root_epsilon and around it, the
// Lanczos sum, the shift loop and the reflection.
TEST(StructuredInputs, TgammaOnEveryPath) {
  const double re = static_cast<double>(vorna::math::tools::root_epsilon<long double>());
  std::vector<double> xs;
  for (long double x : geometric(1e-300L, 1e-9L, 300)) xs.push_back(static_cast<double>(x));
  for (double x : {std::nextafter(re, 0.0), re, std::nextafter(re, 1.0),
                   std::nextafter(std::nextafter(re, 1.0), 1.0)})
    xs.push_back(x);
  for (long double x : geometric(1e-9L, 171.5L, 1500)) xs.push_back(static_cast<double>(x));
  for (double x : linear(-19.9990234375, -0.0009765625, 1200)) xs.push_back(x);
  for (double x : linear(-170.3, -20.2, 1200)) xs.push_back(x);
  std::vector<double> kept;
  for (double x : xs)
    if (std::floor(x) != x) kept.push_back(x);
  sweep(*find(function::tgamma), "every path", points(kept));
}

// The ends of lgamma's intervals and a spread over each region, both axes;
// next to the zeros on the negative axis the declared absolute part holds.
TEST(StructuredInputs, LgammaOnEveryPath) {
  const double re = static_cast<double>(vorna::math::tools::root_epsilon<long double>());
  std::vector<double> xs = {
      std::nextafter(1.0, 0.0),
      std::nextafter(1.0, 2.0),
      1.5,
      std::nextafter(1.5, 2.0),
      std::nextafter(2.0, 0.0),
      std::nextafter(2.0, 3.0),
      3,
      std::nextafter(3.0, 0.0),
      0.5,
      0.75,
      2.5,
      1.25,
      1.75,
      14.5,
      std::nextafter(15.0, 0.0),
      15,
      99.99,
      std::nextafter(100.0, 0.0),
      100,
      1000,
      1e4,
      1e300,
      re,
      std::nextafter(re, 0.0),
      std::nextafter(re, 1.0),
      -re,
      std::nextafter(re, 0.0) * -1,
      std::nextafter(-re, -1.0),
      -0.5,
      -1.5,
      -2.5,
      -20.5,
      -100.5,
      -1e10 - 0.5,
      -3e15 - 0.5,
  };
  for (long double x : geometric(1e-300L, 3e-10L, 200)) {
    xs.push_back(static_cast<double>(x));
    xs.push_back(-static_cast<double>(x));
  }
  for (long double x : geometric(1e-9L, 15, 1500)) xs.push_back(static_cast<double>(x));
  for (long double x : geometric(15, 1e306L, 1200)) xs.push_back(static_cast<double>(x));
  for (double x : linear(-39.9990234375, -0.0009765625, 1500)) xs.push_back(x);
  for (double x : linear(-1e6 - 0.3, -40.3, 800)) xs.push_back(x);
  std::vector<double> kept;
  for (double x : xs)
    if (!(x < 0 && std::floor(x) == x)) kept.push_back(x);
  sweep(*find(function::lgamma), "every path", points(kept));
}

}  // namespace
