// copysign and the magnitude predicates work on bit patterns. copysign
// must give x, or x with its sign changed, bit for bit (NaN payloads
// included), and the predicates what the compiler's own give, on the
// special values, every power of two with its neighbours, the halfway
// points around them and millions of random bit patterns. The rounding
// functions are checked against MPFR in tests/accuracy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "errno_presets.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

namespace {

namespace plain {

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

void compare_classification(double x, comparison& c) {
  errno = vorna::testing::errno_sentinel;
  const bool same = vorna::math::tr1::isinf(x) == static_cast<bool>(std::isinf(x)) &&
                    vorna::math::tr1::isfinite(x) == static_cast<bool>(std::isfinite(x)) &&
                    vorna::math::tr1::isnormal(x) == static_cast<bool>(std::isnormal(x)) &&
                    vorna::math::tr1::isnan(x) == static_cast<bool>(std::isnan(x)) &&
                    vorna::math::tr1::signbit(x) == static_cast<bool>(std::signbit(x)) &&
                    vorna::math::tr1::fpclassify(x) == std::fpclassify(x) &&
                    errno == vorna::testing::errno_sentinel;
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

TEST(BitForms, CopysignMatchesThePlainForm) {
  comparison c("copysign");
  const std::vector<double> special = structured_inputs();
  for (double x : special)
    for (double y : {0.0, -0.0, 1.0, -1.0, special[4], special[5]}) {
      for (int preset : vorna::testing::errno_presets) {
        errno = preset;
        const double got = vorna_copysign(x, y);
        c.check(bits(got) == bits(plain::copysign(x, y)) && errno == preset, x);
      }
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
