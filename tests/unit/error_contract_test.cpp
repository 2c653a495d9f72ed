// The error contract: each raise function's errno and fallback, and the
// three checks of the narrowing conversion at their boundaries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/tools/limits.hpp"

namespace {

using vorna::math::c_call_policy;
using vorna::math::promoted_call_policy;
namespace policies = vorna::math::policies;
namespace tools = vorna::math::tools;

// Checks what a caller sees when a math function reports an error: the value handed back and the
// errno left behind. The raise functions are called directly first, then a cast that narrows a
// long double to the result type is driven with values around its limits. errno is assigned before
// each of these calls, since a code left by an earlier one could otherwise satisfy the next check.
// The last tests pin the limit constants, one of which also supplies expected values for the
// earlier tables.
const char* const kFunction = "test<%1%>(%1%)";

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::same_bits;

TEST(RaiseFunctions, SetErrnoAndReturnTheirFallback) {
  const promoted_call_policy pol;
  errno = 0;
  EXPECT_TRUE(std::isnan(policies::raise_domain_error<long double>(kFunction, nullptr, 2.0L, pol)));
  EXPECT_EQ(errno, EDOM);

  errno = 0;  // a pole is a domain error: EDOM and NaN, not ERANGE and infinity
  EXPECT_TRUE(std::isnan(policies::raise_pole_error<long double>(kFunction, nullptr, 0.0L, pol)));
  EXPECT_EQ(errno, EDOM);

  errno = 0;
  const long double inf = policies::raise_overflow_error<long double>(kFunction, nullptr, pol);
  EXPECT_TRUE(std::isinf(inf) && inf > 0);
  EXPECT_EQ(errno, ERANGE);

  errno = 0;
  const long double zero = policies::raise_underflow_error<long double>(kFunction, nullptr, pol);
  EXPECT_EQ(zero, 0.0L);
  // -0.0L == 0.0L holds, so the equality above cannot tell the sign of the zero.
  EXPECT_FALSE(std::signbit(zero));
  EXPECT_EQ(errno, ERANGE);

  errno = 0;
  // 2^-16400 lies between the smallest subnormal 2^-16445 and the smallest normal 2^-16382, so it
  // is a subnormal long double held exactly, and the fallback is the value itself.
  EXPECT_EQ(policies::raise_denorm_error<long double>(kFunction, nullptr, 0x1p-16400L, pol),
            0x1p-16400L);
  EXPECT_EQ(errno, ERANGE);
}

// The fallback is the largest value when the argument compares greater than zero and the lowest
// otherwise. Zero fails that comparison and so does a NaN, so both land with -5.0 rather than with
// 5.0.
TEST(RaiseFunctions, RoundingFallbackFollowsAnOrderedSignTest) {
  const c_call_policy pol;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    long long expected_integer;
    double expected_floating;
  } cases[] = {
      {5.0, std::numeric_limits<long long>::max(), tools::max_value<double>()},
      {-5.0, std::numeric_limits<long long>::min(), -tools::max_value<double>()},
      {0.0, std::numeric_limits<long long>::min(), -tools::max_value<double>()},
      {nan, std::numeric_limits<long long>::min(), -tools::max_value<double>()},
  };
  for (const Case& c : cases) {
    errno = 0;
    // The fourth argument selects the return type: 0LL asks for a long long, while passing c.value
    // below asks for a double from the same input.
    EXPECT_EQ(policies::raise_rounding_error(kFunction, nullptr, c.value, 0LL, pol),
              c.expected_integer)
        << c.value;
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(policies::raise_rounding_error(kFunction, nullptr, c.value, c.value, pol),
              c.expected_floating)
        << c.value;
    EXPECT_EQ(errno, ERANGE);
  }
  errno = 0;
  EXPECT_EQ(policies::raise_rounding_error(kFunction, nullptr, 3.0L, 0, promoted_call_policy()),
            2147483647);
  EXPECT_EQ(errno, ERANGE);
}

double narrow(long double v) {
  return policies::checked_narrowing_cast<double, promoted_call_policy>(v, kFunction);
}

TEST(NarrowingToDouble, ChecksOverflowUnderflowAndDenormalsInThatOrder) {
  // dmax is 2^1024 - 2^971, kept as a long double so that the sums below stay distinct from it: at
  // this size a 64-bit significand has a last place of 2^960, so dmax + 2^960 is the very next
  // value. The boundary dmax + 2^970 is halfway to 2^1024, and the tie goes to even, which is
  // infinity.
  const long double dmax = tools::max_value<double>();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    long double value;
    // Not always the plain rounding of value: -2^-1075 would round to -0, but the underflow
    // fallback is +0.
    double expected;
    int expected_errno;
  } cases[] = {
      {"one", 1.0L, 1.0, 0},
      {"+0", 0.0L, 0.0, 0},
      {"-0", -0.0L, -0.0, 0},
      {"largest double", dmax, static_cast<double>(dmax), 0},
      // Above max but below the rounding boundary max + 2^970: rounds to max.
      {"just above max", dmax + 0x1p960L, static_cast<double>(dmax), ERANGE},
      {"just below boundary", dmax + 0x1p970L - 0x1p960L, static_cast<double>(dmax), ERANGE},
      {"rounding boundary", dmax + 0x1p970L, inf, ERANGE},
      {"negative overflow", -(dmax + 0x1p960L), -static_cast<double>(dmax), ERANGE},
      {"long double infinity", std::numeric_limits<long double>::infinity(), inf, ERANGE},
      {"minus infinity", -std::numeric_limits<long double>::infinity(), -inf, ERANGE},
      // Half the smallest denormal rounds (ties to even) to zero: underflow, +0.
      {"2^-1075", 0x1p-1075L, 0.0, ERANGE},
      {"-2^-1075", -0x1p-1075L, 0.0, ERANGE},
      {"tiny long double", 0x1p-16000L, 0.0, ERANGE},
      {"just above 2^-1075", 0x1p-1075L + 0x1p-1100L, 0x1p-1074, ERANGE},
      {"denormal", 0x1p-1050L, 0x1p-1050, ERANGE},
      {"negative denormal", -0x1p-1030L, -0x1p-1030, ERANGE},
      // Below 2^-1022 but rounding up to it: still reported as denormal.
      {"rounds up to min", 0x1p-1022L - 0x1p-1085L, 0x1p-1022, ERANGE},
      {"smallest normal", 0x1p-1022L, 0x1p-1022, 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const double r = narrow(c.value);
      EXPECT_TRUE(same_bits(r, c.expected)) << c.what << ": got " << r;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.what;
    }
}

// Every ordered comparison with a NaN is false, so it is neither too large nor too small, and
// errno must still hold the preset.
TEST(NarrowingToDouble, NanPassesWithoutReport) {
  for (int preset : errno_presets) {
    errno = preset;
    EXPECT_TRUE(std::isnan(narrow(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(errno, preset);
  }
}

// The same three checks into float, the type of the float companions'
// results: FLT_MAX's rounding boundary is FLT_MAX + 2^103, half the
// smallest subnormal 2^-150, the smallest normal 2^-126.
TEST(NarrowingToFloat, ChecksOverflowUnderflowAndDenormalsInThatOrder) {
  const long double fmax = tools::max_value<float>();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    long double value;
    float expected;
    int expected_errno;
  } cases[] = {
      {"one", 1.0L, 1.0f, 0},
      {"-0", -0.0L, -0.0f, 0},
      {"largest float", fmax, static_cast<float>(fmax), 0},
      {"just above max", fmax + 0x1p90L, static_cast<float>(fmax), ERANGE},
      {"rounding boundary", fmax + 0x1p103L, inf, ERANGE},
      {"negative overflow", -(fmax + 0x1p103L), -inf, ERANGE},
      {"largest double", tools::max_value<double>(), inf, ERANGE},
      {"2^-150", 0x1p-150L, 0.0f, ERANGE},
      {"-2^-150", -0x1p-150L, 0.0f, ERANGE},
      {"just above 2^-150", 0x1p-150L + 0x1p-170L, 0x1p-149f, ERANGE},
      {"smallest normal double", 0x1p-1022L, 0.0f, ERANGE},
      {"denormal", 0x1p-140L, 0x1p-140f, ERANGE},
      {"rounds up to min", 0x1p-126L - 0x1p-160L, 0x1p-126f, ERANGE},
      {"smallest normal", 0x1p-126L, 0x1p-126f, 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const float r =
          policies::checked_narrowing_cast<float, promoted_call_policy>(c.value, kFunction);
      EXPECT_TRUE(same_bits(r, c.expected)) << c.what << ": got " << r;
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << c.what;
    }
}

// With equal source and target types nothing is rounded, so no finite value can overflow and no
// nonzero value can become zero. That leaves infinities and nonzero values below 2^-16382, such as
// 2^-16390, to be reported with the value kept.
TEST(NarrowingToLongDouble, ReportsOnlyInfinitiesAndDenormals) {
  struct Case {
    long double value;
    int expected_errno;
  } cases[] = {
      {tools::max_value<long double>(), 0},
      {std::numeric_limits<long double>::infinity(), ERANGE},
      {0x1p-16382L, 0},
      {0x1p-16390L, ERANGE},
      {std::numeric_limits<long double>::denorm_min(), ERANGE},
      {0.0L, 0},
  };
  for (const Case& c : cases)
    for (int preset : errno_presets) {
      errno = preset;
      const long double r =
          policies::checked_narrowing_cast<long double, promoted_call_policy>(c.value, kFunction);
      EXPECT_EQ(r, c.value);
      EXPECT_EQ(errno, errno_after(preset, c.expected_errno)) << static_cast<double>(c.value);
    }
}

TEST(Limits, ExactValues) {
  EXPECT_EQ(tools::max_value<double>(), std::numeric_limits<double>::max());
  EXPECT_EQ(tools::max_value<long double>(), std::numeric_limits<long double>::max());
  EXPECT_EQ(tools::min_value<double>(), std::numeric_limits<double>::min());
  EXPECT_EQ(tools::min_value<long double>(), std::numeric_limits<long double>::min());
  EXPECT_EQ(tools::epsilon<long double>(), 0x1p-63L);
  EXPECT_EQ(tools::epsilon<double>(), 0x1p-52);
  EXPECT_EQ(tools::log_max_value<long double>(), 11356.0L);
  // ln of the largest long double is 16384 ln 2, about 11356.523, so the constant 11356 sits just
  // over 0.5 below it. Rounding up to 11357 would put it past the true limit.
  EXPECT_LT(tools::log_max_value<long double>(), std::log(tools::max_value<long double>()) - 0.5L);
  EXPECT_EQ(tools::digits<double>(), 53);
}

// root_epsilon is the nearest long double to sqrt(2^-63), so neither it nor
// its neighbours square to 2^-63 exactly, and it is the best of the three.
TEST(Limits, RootEpsilonIsTheNearestToTheExactRoot) {
  const long double r = tools::root_epsilon<long double>();
  const long double below = std::nextafter(r, 0.0L);
  const long double above = std::nextafter(r, 1.0L);
  // In units of 2^-126 (exact: the squares of 64-bit significands scaled).
  auto distance = [](long double v) { return std::fabs(v * v - 0x1p-63L); };
  EXPECT_NE(r * r, 0x1p-63L);
  EXPECT_LT(distance(r), distance(below));
  EXPECT_LT(distance(r), distance(above));
  // The same neighbour test for the fourth root, about 2^-15.75, with the product taken left to
  // right in long double.
  const long double f = tools::forth_root_epsilon<long double>();
  auto distance4 = [](long double v) { return std::fabs(v * v * v * v - 0x1p-63L); };
  EXPECT_LT(distance4(f), distance4(std::nextafter(f, 0.0L)));
  EXPECT_LT(distance4(f), distance4(std::nextafter(f, 1.0L)));
}

}  // namespace
