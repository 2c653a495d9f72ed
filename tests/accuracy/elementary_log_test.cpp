// The library's own logarithms against MPFR: log, log1p and log_extended
// in long double and log1p in double, on the arguments the kernels pass
// them and over their whole domains, with the places where the method is
// most delicate (next to 1 for log, next to 0 and -1 for log1p, the powers
// of two and the ends of the reduction's intervals) sampled densely; then
// their special values against the C library, with errno left alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "mpfr_reference.hpp"
#include "routine_sweep.hpp"
#include "vorna/math/elementary/log.hpp"
#include "vorna/math/elementary/log1p.hpp"
#include "vorna/math/elementary/log1p_double.hpp"
#include "vorna/math/elementary/log_extended.hpp"

namespace {

using namespace vorna::testing;
namespace el = vorna::math::elementary;

long double call_log(long double x, long double) { return el::log(x); }
long double call_log1p(long double x, long double) { return el::log1p(x); }

// Each x replaced by f(x).
template <class F>
std::vector<routine_input> mapped(std::vector<routine_input> v, F f) {
  for (auto& in : v) in.x = f(in.x);
  return v;
}

// Every power of two 2^k, k in [lo, hi], and `k_each` ulps either side:
// r = 0 exactly at the powers, so k ln 2 alone is judged there.
std::vector<routine_input> powers_of_two(int lo, int hi, int each) {
  std::vector<routine_input> v;
  for (int k = lo; k <= hi; ++k)
    for (const routine_input& in : neighbours(std::ldexp(1.0L, k), each))
      if (in.x > 0 && std::isfinite(in.x)) v.push_back(in);
  return v;
}

// The ends 2^k (1 + i/256) of the reduction's intervals, where its
// reciprocal and table entry change, and three ulps either side.
std::vector<routine_input> interval_ends() {
  std::vector<routine_input> v;
  for (int k : {-16000, -1000, -2, -1, 0, 1, 2, 60, 1000, 16000})
    for (int i = 0; i <= 256; ++i) {
      const auto n = neighbours(std::ldexp(1.0L + i / 256.0L, k), 3);
      v.insert(v.end(), n.begin(), n.end());
    }
  return v;
}

TEST(ElementaryLog, ArgumentsTheKernelsPass) {
  // acosh and asinh: ln(2x) and ln(x + sqrt(x^2 +- 1)) for x from 1.5 up.
  routine_sweep(routine::log, "acosh and asinh, [1.5, 2^33)",
                log_uniform_set(0, 33, false, routine_samples(1500000), 101) +
                    uniform_set(1.5L, 8, routine_samples(300000), 102),
                call_log);
  routine_sweep(routine::log, "acosh and asinh large arguments, [2^31, 2^1024)",
                log_uniform_set(31, 1024, false, routine_samples(1500000), 103), call_log);
  // atanh: (1 + x)/(1 - x) for 0.5 <= |x| < 1, formed as the kernel does.
  routine_sweep(routine::log, "atanh ratios (1 + x)/(1 - x), 0.5 <= |x| < 1",
                mapped(uniform_set(-1, 1, routine_samples(1000000), 104),
                       [](long double u) {
                         const double x =
                             static_cast<double>(u < 0 ? -0.5L + 0.5L * u : 0.5L + 0.5L * u);
                         return (1.0L + x) / (1.0L - x);
                       }),
                call_log);
  // tgamma and lgamma: ln of z + g - 1/2 and of the values formed from it,
  // up to about 2.6e305; lgamma near its poles takes ln of 1/|z| up to 2^1074.
  routine_sweep(routine::log, "gamma kernels, [10, 2^1075)",
                uniform_set(10, 190, routine_samples(500000), 105) +
                    log_uniform_set(3, 1075, false, routine_samples(1500000), 106),
                call_log);
}

TEST(ElementaryLog, NearOneAndOverTheWholeDomain) {
  routine_sweep(routine::log, "near 1: 1 + u 2^-j, |u| < 1, j = 1..64",
                crowding_set(1, 64, routine_samples(2500000), 107), call_log);
  routine_sweep(routine::log, "whole domain, subnormals included",
                positive_pattern_set(routine_samples(2500000), 108), call_log);
  routine_sweep(routine::log, "powers of two and their neighbours", powers_of_two(-16445, 16383, 3),
                call_log);
  routine_sweep(routine::log, "interval ends 2^k (1 + i/256)", interval_ends(), call_log);
}

TEST(ElementaryLog1p, ArgumentsTheKernelsPass) {
  // acosh: y + sqrt(y^2 + 2y) for y = x - 1 in [2^-31.5, 0.5); asinh:
  // x + sqrt1pm1(x^2) and atanh: +-x, both for |x| in [2^-15.75, 0.5).
  routine_sweep(routine::log1p, "acosh: y + sqrt(y^2 + 2y), y in [2^-32, 0.5)",
                mapped(log_uniform_set(-32, -1, false, routine_samples(1000000), 201),
                       [](long double y) { return y + std::sqrt(y * y + (y + y)); }),
                call_log1p);
  routine_sweep(routine::log1p, "asinh and atanh, |x| in [2^-16, 1)",
                log_uniform_set(-16, 0, true, routine_samples(2000000), 202), call_log1p);
  // sqrt1pm1, behind the inverse hyperbolic kernels: |x| <= 0.75.
  routine_sweep(routine::log1p, "sqrt1pm1, |x| in [2^-70, 0.75]",
                log_uniform_set(-70, 0, true, routine_samples(1500000), 203), call_log1p);
}

TEST(ElementaryLog1p, NearZeroNearMinusOneAndOverTheWholeDomain) {
  routine_sweep(routine::log1p, "near 0: u 2^-j, |u| < 1, j = 1..80",
                crowding_set(0, 80, routine_samples(2500000), 204), call_log1p);
  routine_sweep(routine::log1p, "near -1: -1 + |u| 2^-j, j = 1..64",
                mapped(crowding_set(0, 64, routine_samples(500000), 205),
                       [](long double d) { return d == 0 ? -0.5L : -1 + std::fabs(d); }),
                call_log1p);
  routine_sweep(routine::log1p, "whole domain (-1, +inf)",
                mapped(positive_pattern_set(routine_samples(2500000), 206),
                       [](long double x) {
                         // Half the arguments negated where that stays above -1,
                         // the choice taken from the last significand bit.
                         std::uint64_t bits;
                         std::memcpy(&bits, &x, 8);
                         return (bits & 1) && x < 1 ? -x : x;
                       }),
                call_log1p);
}

// A double drawn from its bit pattern, uniformly over all patterns.
double double_of_bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

TEST(ElementaryLog1pDouble, WithinItsBoundEverywhere) {
  const auto measure = [](long double xl, long double) {
    const double x = static_cast<double>(xl);
    const double r = el::log1p(x);
    return routine_outcome{r, ulps(function::log1p, r, x)};
  };
  std::mt19937_64 rng(301);
  std::vector<routine_input> whole;
  while (whole.size() < routine_samples(5000000)) {
    const double x = double_of_bits(rng());
    if (x > -1 && std::isfinite(x)) whole.push_back({x});
  }
  routine_sweep_measured(routine::log1p_of_double,
                         "vorna_log1p's domain: random double patterns above -1", whole, measure);
  routine_sweep_measured(routine::log1p_of_double, "near 0: u 2^-j, |u| < 1, j = 1..60",
                         mapped(crowding_set(0, 60, routine_samples(4000000), 302),
                                [](long double x) { return static_cast<double>(x); }),
                         measure);
  // The doubles next to where the argument's bit pattern picks another
  // method (every power of two, both signs above -1) and next to where
  // 1 + x reaches a power of two (x = 2^k - 1), 16 doubles either side.
  std::vector<routine_input> edges;
  const auto around = [&edges](double at) {
    double below = at, above = at;
    for (int i = 0; i < 16; ++i) {
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
      for (double x : {below, above})
        if (x > -1) edges.push_back({x});
    }
    if (at > -1) edges.push_back({at});
  };
  for (int k = -70; k <= 1023; ++k) {
    around(std::ldexp(1.0, k));
    around(-std::ldexp(1.0, k));
    if (k >= 1) around(std::ldexp(1.0, k) - 1);
  }
  routine_sweep_measured(routine::log1p_of_double, "every 2^k and 2^k - 1, 16 doubles either side",
                         edges, measure);
  routine_sweep_measured(routine::log1p_of_double, "near -1: -1 + |u| 2^-j, j = 1..53",
                         mapped(crowding_set(0, 53, routine_samples(1000000), 303),
                                [](long double d) {
                                  const double x = static_cast<double>(-1 + std::fabs(d));
                                  return x > -1 ? x : -0.5;
                                }),
                         measure);
}

// Below 2^-24 the series x - x^2/2 + x^3/3 - ... is short, and a term
// left out near the top of that range (x^4/4 is 2^-24 ulp at 2^-25) is
// enough to misround about one argument in 4 million. Every result there
// must be the correctly rounded one, the two found misrounded first.
TEST(ElementaryLog1pDouble, CorrectlyRoundedOnTheShortSeries) {
  std::vector<double> xs = {-0x1.52aaede85e18cp-25, 0x1.d2a1018c0afbep-25};
  std::mt19937_64 rng(304);
  std::uniform_real_distribution<double> top(0x1p-26, 0x1p-24);
  while (xs.size() < routine_samples(400000)) {
    const double x = top(rng);
    xs.push_back(xs.size() % 2 ? -x : x);
  }
  std::size_t misrounded = 0;
  double worst = 0;
  for (double x : xs) {
    const double e = ulps(function::log1p, el::log1p(x), x);
    if (e > 0.5) ++misrounded, worst = x;
  }
  EXPECT_EQ(misrounded, 0u) << "e.g. log1p(" << std::hexfloat << worst << ")";
}

// hi + lo is judged as one value, in long double ulps; the parts must also
// be normalised (hi = hi + lo rounded), which pow relies on.
TEST(ElementaryLogExtended, WithinItsBoundAndNormalised) {
  const auto measure = [](long double x, long double) {
    const el::extended v = el::log_extended(x);
    if (v.hi + v.lo != v.hi) return routine_outcome{v.hi, std::numeric_limits<double>::infinity()};
    return routine_outcome{v.hi, ulps_long_of_sum(routine::log_extended, v.hi, v.lo, x)};
  };
  routine_sweep_measured(routine::log_extended, "gamma kernels: [10, 190] and [10, 2^1024)",
                         uniform_set(10, 190, routine_samples(1000000), 401) +
                             log_uniform_set(3, 1024, false, routine_samples(1000000), 402),
                         measure);
  routine_sweep_measured(routine::log_extended, "near 1: 1 + u 2^-j, j = 1..64",
                         crowding_set(1, 64, routine_samples(1500000), 403), measure);
  routine_sweep_measured(routine::log_extended, "whole domain, subnormals included",
                         positive_pattern_set(routine_samples(1500000), 404) + interval_ends() +
                             powers_of_two(-16445, 16383, 1),
                         measure);
}

// log_extended forms its exact products on the integer significands: each
// must be the x87 product, rounded to nearest with ties to even, and the
// exact remainder, as Dekker's product gives them. The pairs hold the
// rounding's awkward cases: ties kept down and rounded up in both binades
// of the product (the one at 2^127 leaves a remainder of +2^63, the edge of
// a signed 64-bit number), the carry of 2^64 - 1 rounded up into the next
// binade, exact products, and random significands.
TEST(ElementaryLogExtended, IntegerProductsAreDekkersProducts) {
  using pair = std::pair<std::uint64_t, std::uint64_t>;
  constexpr std::uint64_t top = std::uint64_t(1) << 63;
  std::vector<pair> cases = {
      {0xfffffffffffffffeULL, 3 * (top >> 1)},     // 2^127 binade, tie kept down: d = +2^63
      {0xfffffffffffffffaULL, 3 * (top >> 1)},     // 2^127 binade, tie rounded up: d = -2^63
      {(top | (top >> 32)), (top | (top >> 32))},  // 2^126 binade, tie kept down (h even)
      {top | (top >> 32), top + 3 * (top >> 32)},  // 2^126 binade, tie rounded up (h odd)
      {0xfffffffffffffffeULL, top + 1},            // 2^127 - 2: h = 2^64 - 1 rounds up and carries
      {top, top},                                  // exact
      {0xffffffffffffffffULL, 0xffffffffffffffffULL},
      {top, 0xaaaaaaaaaaaaaaabULL}};
  std::mt19937_64 g(405);
  for (int i = 0; i < 200000; ++i) cases.push_back({g() | top, g() | top});
  for (const pair& c : cases) {
    const el::log_extended_detail::rounded_product got =
        el::log_extended_detail::round_product(c.first, c.second);
    const el::extended want =
        el::two_product(static_cast<long double>(c.first), static_cast<long double>(c.second));
    const long double d =
        got.negated != 0 ? -static_cast<long double>(got.d) : static_cast<long double>(got.d);
    ASSERT_EQ(got.h >> 63, 1u) << std::hex << c.first << " * " << c.second;
    ASSERT_TRUE(std::ldexp(static_cast<long double>(got.h), got.s) == want.hi && d == want.lo)
        << std::hex << c.first << " * " << c.second << ": h " << got.h << " 2^" << std::dec << got.s
        << " + " << static_cast<double>(d) << ", Dekker " << static_cast<double>(want.lo);
  }
}

// The same bits as the C library (NaN as any NaN) at the special values.
template <class T>
bool same_value(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

const long double inf = std::numeric_limits<long double>::infinity();
const long double nan_ld = std::numeric_limits<long double>::quiet_NaN();

TEST(ElementaryLogSpecialValues, AsTheCLibraryGivesThem) {
  const long double smallest = std::numeric_limits<long double>::denorm_min();
  const long double log_cases[] = {0.0L,  -0.0L,     1.0L,   inf,     -inf,
                                   -1.0L, -smallest, nan_ld, -nan_ld, smallest};
  for (long double x : log_cases) {
    EXPECT_TRUE(same_value(el::log(x), ::logl(x)))
        << "log(" << x << ") = " << el::log(x) << ", logl " << ::logl(x);
    const el::extended v = el::log_extended(x);
    if (!std::isfinite(v.hi))
      EXPECT_TRUE(same_value(v.hi, ::logl(x)) && v.lo == 0) << "log_extended(" << x << ")";
  }
  EXPECT_TRUE(same_value(el::log(1.0L), 0.0L));  // +0, exactly
  const long double log1p_cases[] = {0.0L,   -0.0L,    -1.0L,     -1.5L,       -inf,     inf,
                                     nan_ld, smallest, -smallest, 0x1p-16382L, -LDBL_MAX};
  for (long double x : log1p_cases)
    EXPECT_TRUE(same_value(el::log1p(x), ::log1pl(x)))
        << "log1p(" << x << ") = " << el::log1p(x) << ", log1pl " << ::log1pl(x);
  const double dinf = std::numeric_limits<double>::infinity();
  const double double_cases[] = {0.0,          -0.0,    -1.0,      -1.5,       -dinf,
                                 dinf,         NAN,     0x1p-1074, -0x1p-1074, 0x1p-1022,
                                 -0x1.8p-1070, 0x1p-60, -DBL_MAX};
  for (double x : double_cases)
    EXPECT_TRUE(same_value(el::log1p(x), ::log1p(x)))
        << "log1p(" << x << ") = " << el::log1p(x) << ", the platform's " << ::log1p(x);
}

TEST(ElementaryLogSpecialValues, LeaveErrnoAlone) {
  const long double ld_inputs[] = {0.0L,   -0.0L, -1.0L,       -1.5L,    inf,   -inf,
                                   nan_ld, 1.0L,  0x1p-16445L, LDBL_MAX, 0.75L, -0.999L};
  constexpr int sentinel = 12345;
  for (long double x : ld_inputs) {
    errno = sentinel;
    volatile long double sink = el::log(x) + el::log1p(x) + el::log_extended(x).hi;
    volatile double dsink = el::log1p(static_cast<double>(x));
    (void)sink, (void)dsink;
    EXPECT_EQ(errno, sentinel) << "at " << x;
  }
}

}  // namespace
