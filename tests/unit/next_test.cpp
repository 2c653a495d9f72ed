// nextafter and nexttoward: the neighbour of x toward y, with the reports
// at the ends of the range and the step from zero that depends on the
// calling thread's flush-to-zero and denormals-are-zero modes.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math_c99.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const double kMinNormal = std::numeric_limits<double>::min();
const double kTiny = std::numeric_limits<double>::denorm_min();
const double kLargestSubnormal = 0x0.fffffffffffffp-1022;

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::errno_sentinel;
using vorna::testing::same_bits;

// The neighbour of a finite non-zero x from its bit pattern: for IEEE
// binary64 the magnitudes are ordered like their integer encodings. A zero
// result is +0, as x - x is in round-to-nearest.
double neighbour_by_bits(double x, bool upward) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  if ((x > 0) == upward)
    ++bits;
  else
    --bits;
  double r;
  std::memcpy(&r, &bits, sizeof r);
  return r == 0 ? 0.0 : r;
}

struct StepCase {
  double x, y, expected;
  int expected_errno;
};

void expect_steps(const StepCase* begin, const StepCase* end) {
  for (const StepCase* c = begin; c != end; ++c)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_nextafter(c->x, c->y);
      if (std::isnan(c->expected))
        EXPECT_TRUE(std::isnan(r)) << c->x << " toward " << c->y;
      else
        EXPECT_TRUE(same_bits(r, c->expected))
            << c->x << " toward " << c->y << " gave " << std::hexfloat << r;
      EXPECT_EQ(errno, errno_after(preset, c->expected_errno)) << c->x << " toward " << c->y;
    }
}

TEST(Nextafter, KnownSteps) {
  const StepCase cases[] = {
      // Around 1: the spacing below a power of two is half the one above.
      {1.0, 2.0, 1.0000000000000002, 0},
      {1.0, 0.0, 0.9999999999999999, 0},
      {-1.0, 0.0, -0.9999999999999999, 0},
      {-1.0, -2.0, -1.0000000000000002, 0},
      {0x1p-1000, 1.0, 0x1.0000000000001p-1000, 0},
      {0x1p-1000, 0.0, 0x1.fffffffffffffp-1001, 0},
      {-0x1p900, -kInf, -0x1.0000000000001p900, 0},
      {-0x1p900, kInf, -0x1.fffffffffffffp899, 0},
      {3.0, 3.0, 3.0, 0},
      // Zeros: equal arguments return x, so the sign of x stays.
      {0.0, -0.0, 0.0, 0},
      {-0.0, 0.0, -0.0, 0},
      {0.0, 1.0, kTiny, 0},
      {-0.0, 1.0, kTiny, 0},
      {0.0, -1.0, -kTiny, 0},
      {-0.0, -kInf, -kTiny, 0},
      // The smallest subnormal steps to +0 from either side.
      {kTiny, 0.0, 0.0, 0},
      {-kTiny, 0.0, 0.0, 0},
      {kTiny, 1.0, 2 * kTiny, 0},
      // Across the boundary between subnormal and normal values.
      {kMinNormal, 0.0, kLargestSubnormal, 0},
      {-kMinNormal, 0.0, -kLargestSubnormal, 0},
      {kLargestSubnormal, 1.0, kMinNormal, 0},
      {-kLargestSubnormal, -1.0, -kMinNormal, 0},
      {kMinNormal, 1.0, 0x1.0000000000001p-1022, 0},
      // The scaled band below 2^-968 and its edge.
      {1e-300, 1.0, 1.0000000000000002e-300, 0},
      {-1e-300, 1.0, -9.999999999999999e-301, 0},
      {0x1p-968, 0.0, 0x1.fffffffffffffp-969, 0},
      {0x1.fffffffffffffp-969, 1.0, 0x1p-968, 0},
      // The ends of the range.
      {kMax, kInf, kInf, ERANGE},
      {-kMax, -kInf, -kInf, ERANGE},
      {kMax, 0.0, 0x1.ffffffffffffep1023, 0},
      {kInf, 0.0, kMax, 0},
      {-kInf, 0.0, -kMax, 0},
      {kInf, kInf, kInf, 0},
      {-kInf, -kInf, -kInf, 0},
      // NaN: as x it is a domain error; as the direction it steps down.
      {kNan, 1.0, kNan, EDOM},
      {kNan, kNan, kNan, EDOM},
      {-kInf, kNan, kNan, EDOM},
      {1.0, kNan, 0.9999999999999999, 0},
      {kInf, kNan, kMax, 0},
  };
  expect_steps(std::begin(cases), std::end(cases));
}

// Every binary exponent, normal and subnormal, with significands at both
// ends of a binade, stepped both ways and compared with the neighbour read
// off the bit pattern. None of these reports: in particular the spacing of
// a subnormal lies below the smallest subnormal, where the platform's
// ldexp sets ERANGE on its own, and that must not reach the caller.
TEST(Nextafter, EveryExponentMatchesTheBitPattern) {
  const double significands[] = {1.0, 1.0 + 0x1p-52, 1.5, 2.0 - 0x1p-52};
  for (int e = -1074; e <= 1023; ++e) {
    for (double s : significands) {
      const double magnitude = std::ldexp(s, e);
      for (double x : {magnitude, -magnitude}) {
        for (bool up : {true, false}) {
          if (std::fabs(x) == kMax && (x > 0) == up) continue;  // the overflow, tested above
          errno = errno_sentinel;
          const double r = vorna_nextafter(x, up ? kInf : -kInf);
          ASSERT_TRUE(same_bits(r, neighbour_by_bits(x, up)))
              << std::hexfloat << x << (up ? " up" : " down") << " gave " << r;
          ASSERT_EQ(errno, errno_sentinel) << std::hexfloat << x;
          const double t = vorna_nexttoward(x, up ? 1e4000L : -1e4000L);
          ASSERT_TRUE(same_bits(t, r)) << std::hexfloat << x;
          ASSERT_EQ(errno, errno_sentinel) << std::hexfloat << x;
        }
      }
    }
  }
}

TEST(Nexttoward, DirectionDecidedInLongDouble) {
  struct Case {
    double x;
    long double y;
    double expected;
    int expected_errno;
  } cases[] = {
      {1.0, 2.0L, 1.0000000000000002, 0},
      {1.0, 1.0L, 1.0, 0},
      // Between two doubles: still a full step.
      {1.0, 1.0L + 0x1p-60L, 1.0000000000000002, 0},
      {1.0, 1.0L - 0x1p-60L, 0.9999999999999999, 0},
      {-3.0, -3.0L - 0x1p-62L, -3.0000000000000004, 0},
      // Directions beyond the double range.
      {0.0, 1e-4000L, kTiny, 0},
      {-0.0, -1e-4000L, -kTiny, 0},
      {0.0, 0.0L, 0.0, 0},
      {-0.0, 0.0L, -0.0, 0},
      {kMax, 1e4000L, kInf, ERANGE},
      {kInf, 1e4000L, kMax, 0},
      {-kInf, -1e4000L, -kMax, 0},
      {kNan, 0.0L, kNan, EDOM},
      {2.0, std::numeric_limits<long double>::quiet_NaN(), 1.9999999999999998, 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = vorna_nexttoward(c.x, c.y);
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(r)) << c.x;
      else
        EXPECT_TRUE(same_bits(r, c.expected)) << c.x << " toward " << c.y << " gave " << r;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.x << " toward " << c.y;
    }
}

constexpr unsigned kFlushToZero = 1u << 15;
constexpr unsigned kDenormalsAreZero = 1u << 6;

// Sets mode bits of this thread's MXCSR for the lifetime of the object.
class ScopedMxcsr {
 public:
  explicit ScopedMxcsr(unsigned bits) : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | bits); }
  ~ScopedMxcsr() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
};

// With either mode on, the thread holds only zeros and normal values, and
// the neighbour is the nearest of those beyond x: the smallest normal value
// away from zero (from a zero or a subnormal), the zero of x's sign toward
// zero (from a subnormal or the smallest normal value). Steps among normal
// values are unchanged.
class NextafterUnderMode : public ::testing::TestWithParam<unsigned> {};

TEST_P(NextafterUnderMode, NeighboursAreZerosOrNormalValues) {
  const StepCase cases[] = {
      // From zero: the smallest normal value, with the sign of the direction.
      {0.0, 1.0, kMinNormal, 0},
      {-0.0, 1.0, kMinNormal, 0},
      {0.0, -1.0, -kMinNormal, 0},
      {-0.0, -kInf, -kMinNormal, 0},
      // Subnormals toward zero: a zero of their own sign, never across it.
      {kTiny, 0.0, 0.0, 0},
      {-kTiny, 0.0, -0.0, 0},
      {0x1p-1030, -1.0, 0.0, 0},
      {-0x1p-1030, 1.0, -0.0, 0},
      {kLargestSubnormal, 0.0, 0.0, 0},
      {-kLargestSubnormal, 0.0, -0.0, 0},
      // Subnormals away from zero: the smallest normal value, not beyond.
      {kLargestSubnormal, 1.0, kMinNormal, 0},
      {-kLargestSubnormal, -1.0, -kMinNormal, 0},
      {kTiny, 1.0, kMinNormal, 0},
      {-kTiny, -1.0, -kMinNormal, 0},
      {0x1p-1030, kInf, kMinNormal, 0},
      // The smallest normal value toward zero: the zero of its sign.
      {kMinNormal, 0.0, 0.0, 0},
      {-kMinNormal, 0.0, -0.0, 0},
      {kMinNormal, -kInf, 0.0, 0},
      {-kMinNormal, kInf, -0.0, 0},
      // Steps that stay among normal values are those of every mode.
      {kMinNormal, 1.0, 0x1.0000000000001p-1022, 0},
      {-kMinNormal, -1.0, -0x1.0000000000001p-1022, 0},
      {0x1.0000000000001p-1022, 0.0, kMinNormal, 0},
      {1.0, 2.0, 1.0000000000000002, 0},
      {1.0, 0.0, 0.9999999999999999, 0},
      {1e-300, 1.0, 1.0000000000000002e-300, 0},
      // Equal arguments, the ends of the range and NaN are unchanged.
      {kTiny, kTiny, kTiny, 0},
      {-kLargestSubnormal, -kLargestSubnormal, -kLargestSubnormal, 0},
      {kMax, kInf, kInf, ERANGE},
      {-kInf, 0.0, -kMax, 0},
      {kNan, 1.0, kNan, EDOM},
  };
  // The directions are the same for nexttoward, taken in long double (the
  // widening is exact and the x87 unit reads subnormals in every mode).
  ScopedMxcsr mode(GetParam());
  for (const StepCase& c : cases)
    for (int preset : errno_presets) {
      for (bool toward : {false, true}) {
        errno = preset;
        const double r = toward ? vorna_nexttoward(c.x, static_cast<long double>(c.y))
                                : vorna_nextafter(c.x, c.y);
        const char* name = toward ? "nexttoward" : "nextafter";
        if (std::isnan(c.expected))
          EXPECT_TRUE(std::isnan(r)) << name;
        else
          EXPECT_TRUE(same_bits(r, c.expected))
              << name << std::hexfloat << "(" << c.x << ", " << c.y << ") gave " << r;
        EXPECT_EQ(errno, errno_after(preset, c.expected_errno))
            << name << std::hexfloat << "(" << c.x << ", " << c.y << ")";
      }
    }
  errno = 0;
  EXPECT_TRUE(same_bits(vorna_nexttoward(0.0, 1e-4000L), kMinNormal));
  EXPECT_TRUE(same_bits(vorna_nexttoward(-0.0, -1e-4000L), -kMinNormal));
  // A direction between the double and its neighbour still steps.
  EXPECT_TRUE(same_bits(vorna_nexttoward(kTiny, 0x1p-1074L + 0x1p-1100L), kMinNormal));
  EXPECT_TRUE(same_bits(vorna_nexttoward(-kTiny, -0x1p-1074L + 0x1p-1100L), -0.0));
  EXPECT_EQ(errno, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NextafterUnderMode,
                         ::testing::Values(kFlushToZero, kDenormalsAreZero,
                                           kFlushToZero | kDenormalsAreZero));

TEST(Nextafter, ModeIsReadOnEveryCall) {
  EXPECT_EQ(vorna_nextafter(0.0, 1.0), kTiny);
  {
    ScopedMxcsr mode(kFlushToZero);
    EXPECT_EQ(vorna_nextafter(0.0, 1.0), kMinNormal);
  }
  EXPECT_EQ(vorna_nextafter(0.0, 1.0), kTiny);
  {
    ScopedMxcsr mode(kDenormalsAreZero);
    EXPECT_EQ(vorna_nextafter(0.0, -1.0), -kMinNormal);
  }
  EXPECT_EQ(vorna_nextafter(0.0, -1.0), -kTiny);
  // The library reads the register and never writes it.
  const unsigned before = _mm_getcsr();
  vorna_nextafter(0.0, 1.0);
  vorna_nexttoward(0.0, 1.0L);
  EXPECT_EQ(_mm_getcsr(), before);
}

// Two threads with different modes step from zero at the same time; each
// sees its own mode on every call.
TEST(Nextafter, ThreadsWithDifferentModesAtOnce) {
  std::atomic<int> ready{0};
  std::atomic<long> wrong{0};
  auto worker = [&](unsigned bits, double expected) {
    _mm_setcsr((_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero)) | bits);
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (int i = 0; i < 200000; ++i) {
      if (!same_bits(vorna_nextafter(0.0, 1.0), expected)) wrong.fetch_add(1);
      if (!same_bits(vorna_nexttoward(-0.0, -1.0L), -expected)) wrong.fetch_add(1);
    }
  };
  std::thread flushing(worker, kFlushToZero, kMinNormal);
  std::thread gradual(worker, 0u, kTiny);
  flushing.join();
  gradual.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The float and long double companions. Their steps are checked against
// the platform's nextafterf and nextafterl, a peer, on the values where a
// step changes its shape (zeros, the least subnormal, the largest
// subnormal, the least normal value, powers of two, the largest value,
// infinities) in every direction, with the library's own rules where they
// differ from the peer's: a NaN x is a domain error, a NaN direction steps
// down, equal values give x, a step onto zero gives +0, and stepping past
// the largest value is an overflow.
template <class T>
struct next_companions;
template <>
struct next_companions<float> {
  static float after(float x, float y) { return vorna_nextafterf(x, y); }
  static float toward(float x, long double y) { return vorna_nexttowardf(x, y); }
  static float peer(float x, float y) { return std::nextafter(x, y); }
};
template <>
struct next_companions<long double> {
  static long double after(long double x, long double y) { return vorna_nextafterl(x, y); }
  static long double toward(long double x, long double y) { return vorna_nexttowardl(x, y); }
  static long double peer(long double x, long double y) { return std::nextafter(x, y); }
};

template <class T>
std::vector<T> shape_points() {
  using lim = std::numeric_limits<T>;
  const T subnormal_top = lim::min() - lim::denorm_min();
  std::vector<T> v = {T(0),
                      lim::denorm_min(),
                      2 * lim::denorm_min(),
                      subnormal_top,
                      lim::min(),
                      T(1),
                      T(2),
                      T(0.75),
                      lim::max(),
                      lim::infinity(),
                      std::ldexp(T(1), 100),
                      T(1e-30)};
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

template <class T>
class NextCompanions : public ::testing::Test {};
using NextTypes = ::testing::Types<float, long double>;
TYPED_TEST_SUITE(NextCompanions, NextTypes);

TYPED_TEST(NextCompanions, StepsAreThePeersWithTheLibrarysRules) {
  using T = TypeParam;
  using f = next_companions<T>;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  std::vector<T> points = shape_points<T>();
  std::vector<T> directions = points;
  directions.push_back(nan);
  points.push_back(nan);
  for (T x : points)
    for (T y : directions)
      for (int preset : errno_presets) {
        T want =
            f::peer(x, std::isnan(y) && !std::isnan(x) ? -std::numeric_limits<T>::infinity() : y);
        int report = 0;
        if (std::isnan(x)) report = EDOM;
        if (want == 0 && x != 0) want = T(0);  // onto zero from the least subnormal
        if (x == y) want = x;                  // equal values give x, so -0 stays -0
        if (std::isnan(y) && x == -std::numeric_limits<T>::infinity()) {
          want = nan;  // the step down from -infinity
          report = EDOM;
        }
        if (std::isinf(want) && !std::isinf(x)) report = ERANGE;
        for (int form = 0; form < 2; ++form) {
          errno = preset;
          const T r = form ? f::toward(x, y) : f::after(x, y);
          if (std::isnan(want))
            EXPECT_TRUE(std::isnan(r)) << form << " " << static_cast<double>(x);
          else
            EXPECT_TRUE(same_bits(r, want))
                << (form ? "toward(" : "after(") << std::hexfloat << static_cast<long double>(x)
                << ", " << static_cast<long double>(y) << ") gave " << static_cast<long double>(r);
          EXPECT_EQ(errno, errno_after(preset, report))
              << static_cast<double>(x) << " toward " << static_cast<double>(y);
        }
      }
}

// nexttowardf decides the direction in long double: a direction between x
// and its float neighbour still steps.
TEST(NextCompanions, TowardAFloatsNeighbourInLongDouble) {
  errno = 0;
  EXPECT_TRUE(same_bits(vorna_nexttowardf(1.0f, 1.0L + 0x1p-40L), 0x1.000002p0f));
  EXPECT_TRUE(same_bits(vorna_nexttowardf(1.0f, 1.0L - 0x1p-40L), 0x1.fffffep-1f));
  EXPECT_TRUE(same_bits(vorna_nexttowardf(0.0f, 1e-4000L), 0x1p-149f));
  EXPECT_TRUE(same_bits(vorna_nexttowardl(1.0L, 1.0L + 0x1p-63L), 1.0L + 0x1p-63L));
  EXPECT_EQ(errno, 0);
}

// A long double that is not in the one canonical encoding of its value:
// the pseudo-subnormal with the leading bit set steps from the value it
// has, 2^-16382 times its significand.
TEST(NextCompanions, PseudoSubnormalStepsFromItsValue) {
  long double pseudo = 0;
  const std::uint64_t significand = 0x8000000000000000ULL;  // 2^-16382 with a zero exponent
  std::memcpy(&pseudo, &significand, 8);
  const long double above = std::nextafter(0x1p-16382L, 1.0L);
  const long double below = std::nextafter(0x1p-16382L, 0.0L);  // the peer reports ERANGE here
  errno = 0;
  EXPECT_TRUE(same_bits(vorna_nextafterl(pseudo, 1.0L), above));
  EXPECT_TRUE(same_bits(vorna_nextafterl(pseudo, 0.0L), below));
  EXPECT_EQ(errno, 0);
}

// The float steps keep the double's rule for a thread that flushes
// subnormals: only zeros and normal floats are neighbours. The long double
// steps, on the x87 unit, which flushes nothing, are the same in every mode.
class NextafterfUnderMode : public ::testing::TestWithParam<unsigned> {};

TEST_P(NextafterfUnderMode, NeighboursAreZerosOrNormalFloats) {
  const float tiny = 0x1p-149f, min_normal = 0x1p-126f, subnormal_top = 0x1.fffffcp-127f;
  struct Case {
    float x, y, expected;
  } cases[] = {
      {0.0f, 1.0f, min_normal},
      {-0.0f, -1.0f, -min_normal},
      {tiny, 0.0f, 0.0f},
      {-tiny, 0.0f, -0.0f},
      {subnormal_top, 1.0f, min_normal},
      {-subnormal_top, 0.0f, -0.0f},
      {min_normal, 0.0f, 0.0f},
      {-min_normal, 1.0f, -0.0f},
      {min_normal, 1.0f, 0x1.000002p-126f},
      {1.0f, 2.0f, 0x1.000002p0f},
      {tiny, tiny, tiny},
  };
  ScopedMxcsr mode(GetParam());
  for (const Case& c : cases)
    for (bool toward : {false, true}) {
      errno = 0;
      const float r = toward ? vorna_nexttowardf(c.x, c.y) : vorna_nextafterf(c.x, c.y);
      EXPECT_TRUE(same_bits(r, c.expected))
          << (toward ? "nexttowardf(" : "nextafterf(") << std::hexfloat << c.x << ", " << c.y
          << ") gave " << r;
      EXPECT_EQ(errno, 0);
    }
  const long double least = std::numeric_limits<long double>::denorm_min();
  EXPECT_TRUE(same_bits(vorna_nextafterl(0.0L, 1.0L), least));
  EXPECT_TRUE(same_bits(vorna_nexttowardl(-least, 0.0L), 0.0L));
}

INSTANTIATE_TEST_SUITE_P(Modes, NextafterfUnderMode,
                         ::testing::Values(kFlushToZero, kDenormalsAreZero,
                                           kFlushToZero | kDenormalsAreZero));

}  // namespace
