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
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "errno_presets.hpp"
#include "grids.hpp"
#include "mpfr_number.hpp"
#include "same_bits.hpp"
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

// Where each result crosses the largest double: hypot with one side at or
// next to DBL_MAX and the other across [2^996, 2^999], tgamma near 171.62
// and next to 0 (1/x), expm1 near 709.78, lgamma near 2.55e305. The point
// where the correctly rounded value turns infinite is found with MPFR, and
// every neighbour around it is judged: a finite result where the correct
// rounding overflows is a failure, and so is an infinite one where it does
// not; a finite result must keep its tolerance. errno is ERANGE exactly
// where the result overflows, and only there, with two exceptions where
// the exact value is next to the limit:
// - the exports that narrow a long double report every long double above
//   DBL_MAX, also one that rounds down to DBL_MAX (ERANGE or not, there);
// - hypot decides at the top of the range from its steps taken again in
//   long double, whose sum 1 + (y/x)^2 keeps (y/x)^2 ~ 2^-53 to about 11
//   bits: where the exact hypotenuse lies within 2^-64 (relative) of the
//   halfway point between DBL_MAX and 2^1024 it may return either
//   neighbour, +inf with ERANGE or DBL_MAX without. (It does return +inf
//   for x = DBL_MAX and y up to 2^-12 below the point, relative, where the
//   hypotenuse is within 2^-65 of it and rounds to DBL_MAX.) Such inputs
//   are counted and shown; beyond them the decision is exact.
struct overflow_boundary {
  function f;
  const char* what;
  double side;    // hypot's fixed side; unused otherwise
  double lo, hi;  // the argument (hypot's other side) in [lo, hi], one sign
};

const overflow_boundary overflow_boundaries[] = {
    {function::hypot, "x = DBL_MAX, y in [2^996, 2^999]", DBL_MAX, 0x1p996, 0x1p999},
    {function::hypot, "x one ulp below DBL_MAX, y in [2^996, 2^999]", std::nextafter(DBL_MAX, 0.0),
     0x1p996, 0x1p999},
    {function::tgamma, "x near 171.62", 0, 171.5, 171.75},
    {function::tgamma, "x next to +0, where 1/x overflows", 0, 0x1p-1030, 0x1p-1020},
    {function::tgamma, "x next to -0, where 1/x overflows", 0, -0x1p-1020, -0x1p-1030},
    {function::expm1, "x near 709.78", 0, 709.5, 710.0},
    {function::lgamma, "x near 2.55e305", 0, 1e305, 1e306},
};

input boundary_input(const overflow_boundary& b, double v) {
  return b.f == function::hypot ? input{b.side, v} : input{v, 0.0};
}

bool rounds_to_infinity(const overflow_boundary& b, double v) {
  const input in = boundary_input(b, v);
  return std::isinf(correctly_rounded(b.f, in.x, in.y));
}

// The value of [lo, hi] next to which the correct rounding turns infinite
// (either way), by bisection on the bit patterns of the magnitudes.
double overflow_point(const overflow_boundary& b) {
  const double sign = b.lo < 0 ? -1.0 : 1.0;
  std::uint64_t a = vorna::math::tools::bits_of(std::fabs(b.lo)),
                z = vorna::math::tools::bits_of(std::fabs(b.hi));
  if (a > z) std::swap(a, z);
  auto at = [&](std::uint64_t k) { return sign * vorna::math::tools::double_of(k); };
  const bool low_side = rounds_to_infinity(b, at(a));
  EXPECT_NE(low_side, rounds_to_infinity(b, at(z))) << b.what << ": no overflow in the range";
  while (z - a > 1) {
    const std::uint64_t m = a + (z - a) / 2;
    (rounds_to_infinity(b, at(m)) == low_side ? a : z) = m;
  }
  return at(z);
}

// Whether the exact hypotenuse lies within 2^-64 (relative) of the halfway
// point DBL_MAX + 2^970, where hypot's long double steps cannot tell.
bool hypot_undecided(double x, double y) {
  mpfr_number h(precision{256}), mid(precision{256}), a(static_cast<long double>(x)),
      b(static_cast<long double>(y));
  mpfr_hypot(h.v, a.v, b.v, MPFR_RNDN);
  mpfr_set_d(mid.v, DBL_MAX, MPFR_RNDN);
  mpfr_add_d(mid.v, mid.v, 0x1p970, MPFR_RNDN);
  mpfr_sub(h.v, h.v, mid.v, MPFR_RNDN);
  mpfr_abs(h.v, h.v, MPFR_RNDN);
  mpfr_div(h.v, h.v, mid.v, MPFR_RNDN);
  return mpfr_cmp_d(h.v, 0x1p-64) <= 0;
}

TEST(StructuredInputs, OverflowBoundaries) {
  for (const overflow_boundary& b : overflow_boundaries) {
    const double point = overflow_point(b);
    std::vector<double> vs = {point};
    double up = point, down = point;
    for (int k = 0; k < 3000; ++k) {
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, -INFINITY);
      vs.push_back(up);
      vs.push_back(down);
    }
    // Further out on a geometric scale (2^j ulps, up to 2^44), and evenly
    // over the whole range.
    for (int j = 12; j <= 44; ++j)
      for (double s : {-1.0, 1.0}) vs.push_back(point + s * std::ldexp(point, j - 52));
    for (double v : linear(b.lo, b.hi, 2000)) vs.push_back(v);
    std::vector<input> in;
    for (double v : vs) {
      const input one = boundary_input(b, v);
      in.push_back(one);
      if (b.f == function::hypot)  // both orders and signs
        for (const input& other :
             {input{-one.x, one.y}, input{one.y, one.x}, input{-one.y, -one.x}})
          in.push_back(other);
    }
    const std::string what = std::string(b.what) + ", overflow next to " + show(point);

    const function_entry& e = *find(b.f);
    std::size_t wrong = 0, overflows = 0, undecided = 0, narrowed_above = 0;
    double largest_error = 0;
    for (const input& v : in) {
      const double cr = correctly_rounded(b.f, v.x, v.y);
      const double r = call_vorna(e, v);
      const bool either_neighbour = b.f == function::hypot && hypot_undecided(v.x, v.y);
      // The exact value above DBL_MAX, rounding down to it.
      const bool narrowed = b.f != function::hypot && !std::isinf(cr) &&
                            std::fabs(correctly_rounded_long(b.f, v.x)) > DBL_MAX;
      overflows += std::isinf(cr);
      undecided += either_neighbour;
      narrowed_above += narrowed;
      std::string fault;
      if (std::isinf(r) || std::isinf(cr)) {
        const bool allowed = either_neighbour && (std::isinf(r) ? r > 0 : r == DBL_MAX);
        if (!same_bits(r, cr) && !allowed)
          fault = std::isinf(cr) ? "finite where the correct rounding overflows"
                                 : "an overflow where the correct rounding is finite";
      } else {
        const verdict j = judge(b.f, r, v.x, v.y);
        largest_error = std::fmax(largest_error, j.error_ulps);
        if (!j.ok) fault = "beyond the tolerance (" + std::to_string(j.error_ulps) + " ulps)";
      }
      for (int preset : errno_presets) {
        errno = preset;
        call_vorna(e, v);
        const int got = errno, reported = errno_after(preset, ERANGE);
        const bool ok = std::isinf(r) ? got == reported
                        : narrowed    ? got == preset || got == reported
                                      : got == preset;
        if (!ok && fault.empty())
          fault = "errno " + std::to_string(got) + " from " + std::to_string(preset);
      }
      if (!fault.empty() && ++wrong <= 10)
        ADD_FAILURE() << describe_input(b.f, v.x, v.y) << " = " << show(r) << ", correctly rounded "
                      << show(cr) << ": " << fault << " [" << what << "]";
    }
    std::cout << name(b.f) << ", " << what << ": " << in.size() << " inputs, " << overflows
              << " overflow; finite results within " << largest_error << " ulps; " << undecided
              << " within 2^-64 of the halfway point; " << narrowed_above
              << " above DBL_MAX, rounding down to it\n";
    EXPECT_EQ(wrong, 0u) << what;
    EXPECT_GT(overflows, 0u) << what;
    EXPECT_LT(overflows, in.size()) << what;
  }
}

}  // namespace
