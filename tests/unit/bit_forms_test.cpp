// The double rounding functions, copysign and the magnitude predicates work
// on bit patterns. Each must give, for every input, the result bits and
// errno of the plain form it replaces: the rounding steps written with
// floor and ceiling, copysign as "x, or x with its sign changed", and the
// standard predicates. This compares the exports with those plain forms
// on the special values, on every power of two with its neighbours and the
// halfway points around it, and on millions of random bit patterns and
// random values with a fraction.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vorna/math_c99.h"
#include "vorna/math/tools/bits.hpp"

namespace {

namespace plain {

const double kMax = std::numeric_limits<double>::max();

double round(double x, int& err) {
  if (!std::isfinite(x)) {
    err = ERANGE;
    return x > 0 ? kMax : -kMax;
  }
  if (-0.5 < x && x < 0.5) return 0.0;
  if (x > 0) {
    const double c = std::ceil(x);
    return (c - x > 0.5) ? c - 1 : c;
  }
  const double f = std::floor(x);
  return (x - f > 0.5) ? f + 1 : f;
}

double trunc(double x, int& err) {
  if (!std::isfinite(x)) {
    err = ERANGE;
    return x > 0 ? kMax : -kMax;
  }
  return x >= 0 ? std::floor(x) : std::ceil(x);
}

// lround and llround: round, then the range check on the rounded value,
// reporting the argument itself.
long long lround(double x, int& err) {
  const double r = round(x, err);
  if (r >= 0x1p63 || r < -0x1p63) {
    err = ERANGE;
    return x > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  }
  return static_cast<long long>(r);
}

double copysign(double x, double y) {
  if (std::signbit(x) == std::signbit(y)) return x;
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b ^= 0x8000000000000000ULL;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

}  // namespace plain

std::uint64_t bits(double x) { return vorna::math::tools::bits_of(x); }
double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }

// Counts mismatches and keeps the first few for the failure message.
class comparison {
 public:
  explicit comparison(const char* what) : what_(what) {}
  void check(bool same, double x) {
    if (same) return;
    if (++failures_ <= 5) ADD_FAILURE() << what_ << " differs at " << std::hexfloat << x;
  }
  ~comparison() { EXPECT_EQ(failures_, 0u) << what_; }

 private:
  const char* what_;
  std::size_t failures_ = 0;
};

void compare_rounding(double x, comparison& rounds, comparison& truncs, comparison& lrounds,
                      comparison& llrounds) {
  int expected_errno = 0;
  const double r = plain::round(x, expected_errno);
  errno = 0;
  const double got_r = vorna_round(x);
  rounds.check(bits(got_r) == bits(r) && errno == expected_errno, x);

  expected_errno = 0;
  const double t = plain::trunc(x, expected_errno);
  errno = 0;
  const double got_t = vorna_trunc(x);
  truncs.check(bits(got_t) == bits(t) && errno == expected_errno, x);

  expected_errno = 0;
  const long long l = plain::lround(x, expected_errno);
  errno = 0;
  const long got_l = vorna_lround(x);
  lrounds.check(got_l == l && errno == expected_errno, x);
  errno = 0;
  const long long got_ll = vorna_llround(x);
  llrounds.check(got_ll == l && errno == expected_errno, x);
}

void compare_classification(double x, comparison& c) {
  errno = 0;
  const bool same = vorna::math::tr1::isinf(x) == static_cast<bool>(std::isinf(x)) &&
                    vorna::math::tr1::isfinite(x) == static_cast<bool>(std::isfinite(x)) &&
                    vorna::math::tr1::isnormal(x) == static_cast<bool>(std::isnormal(x)) &&
                    vorna::math::tr1::isnan(x) == static_cast<bool>(std::isnan(x)) &&
                    vorna::math::tr1::signbit(x) == static_cast<bool>(std::signbit(x)) &&
                    vorna::math::tr1::fpclassify(x) == std::fpclassify(x) && errno == 0;
  c.check(same, x);
}

// Special values, every power of two of either sign with its two
// neighbours, and the halfway points k + 1/2 and their neighbours up to
// where doubles have no fraction left.
std::vector<double> structured_inputs() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {0.0,
                           -0.0,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           from_bits(0x7ff0000000000001ULL),  // signalling NaN patterns
                           from_bits(0xfff0000000000001ULL),
                           from_bits(0x7ff8dead0000beefULL),  // NaN with a payload
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           0x1p63,
                           -0x1p63,
                           0x1p63 - 1024,
                           -0x1p63 + 1024,
                           0.49999999999999994,
                           -0.49999999999999994};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double s : {1.0, -1.0}) {
      v.push_back(s * p);
      v.push_back(std::nextafter(s * p, 0.0));
      v.push_back(std::nextafter(s * p, s * inf));
    }
  }
  for (int n = 0; n <= 52; ++n) {
    for (double k : {std::ldexp(1.0, n) - 1, std::ldexp(1.0, n), std::ldexp(1.0, n) + 1}) {
      const double h = k + 0.5;
      for (double s : {1.0, -1.0})
        for (double x : {h, std::nextafter(h, 0.0), std::nextafter(h, inf)}) v.push_back(s * x);
    }
  }
  return v;
}

TEST(BitForms, RoundingMatchesThePlainFormOnStructuredInputs) {
  comparison rounds("round"), truncs("trunc"), lrounds("lround"), llrounds("llround");
  for (double x : structured_inputs()) compare_rounding(x, rounds, truncs, lrounds, llrounds);
}

// Subnormal arguments read as zero, or results flushed to zero, must not
// make the bit forms (or the processor's rounding instruction, where it
// is used) differ from the plain form computed in the same mode.
TEST(BitForms, RoundingMatchesThePlainFormInEveryDenormalMode) {
  const unsigned saved = _mm_getcsr();
  for (unsigned mode : {1u << 15, 1u << 6, (1u << 15) | (1u << 6)}) {
    _mm_setcsr((saved & ~((1u << 15) | (1u << 6))) | mode);
    comparison rounds("round"), truncs("trunc"), lrounds("lround"), llrounds("llround");
    for (double x : structured_inputs()) compare_rounding(x, rounds, truncs, lrounds, llrounds);
  }
  _mm_setcsr(saved);
}

TEST(BitForms, RoundingMatchesThePlainFormOnRandomInputs) {
  comparison rounds("round"), truncs("trunc"), lrounds("lround"), llrounds("llround");
  std::mt19937_64 g(20261220);
  std::uniform_real_distribution<double> wide(-0x1p54, 0x1p54);
  std::uniform_real_distribution<double> narrow(-8.0, 8.0);
  for (int i = 0; i < 2000000; ++i) {
    compare_rounding(from_bits(g()), rounds, truncs, lrounds, llrounds);  // any pattern
    compare_rounding(wide(g), rounds, truncs, lrounds, llrounds);    // fractions near 2^52
    compare_rounding(narrow(g), rounds, truncs, lrounds, llrounds);  // fractions near 1/2
  }
}

TEST(BitForms, CopysignMatchesThePlainForm) {
  comparison c("copysign");
  const std::vector<double> special = structured_inputs();
  for (double x : special)
    for (double y : {0.0, -0.0, 1.0, -1.0, special[4], special[5]}) {
      errno = 0;
      const double got = vorna_copysign(x, y);
      c.check(bits(got) == bits(plain::copysign(x, y)) && errno == 0, x);
    }
  std::mt19937_64 g(7);
  for (int i = 0; i < 4000000; ++i) {
    const double x = from_bits(g()), y = from_bits(g());
    c.check(bits(vorna_copysign(x, y)) == bits(plain::copysign(x, y)), x);
  }
}

TEST(BitForms, ClassificationMatchesThePlatformPredicates) {
  comparison c("classification");
  for (double x : structured_inputs()) compare_classification(x, c);
  std::mt19937_64 g(11);
  for (int i = 0; i < 4000000; ++i) compare_classification(from_bits(g()), c);
}

}  // namespace
