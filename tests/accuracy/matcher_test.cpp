// The matcher and the tolerance table themselves: a matcher that let a
// wrong result through, or a table with a hole, would make every sweep
// meaningless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "accuracy_matcher.hpp"

namespace {

using namespace vorna::testing;

TEST(AccuracyMatcher, AcceptsTheCorrectRoundingAndRejectsAResultOutsideTheTolerance) {
  const double x = 0.75;
  const double cr = correctly_rounded(function::erf, x);
  EXPECT_THAT(cr, is_accurate(function::erf, x));
  double off = cr;
  for (int i = 0; i < 3; ++i) off = std::nextafter(off, 2.0);
  const ::testing::Matcher<double> m = is_accurate(function::erf, x);
  ::testing::StringMatchResultListener listener;
  EXPECT_FALSE(m.MatchAndExplain(off, &listener));
  // The explanation names the result and the correctly rounded value in hex
  // and decimal, and the error.
  const std::string why = listener.str();
  char hex_cr[64];
  std::snprintf(hex_cr, sizeof hex_cr, "%a", cr);
  EXPECT_THAT(why, ::testing::HasSubstr(hex_cr));
  EXPECT_THAT(why, ::testing::HasSubstr("error 2."));
  EXPECT_THAT(::testing::DescribeMatcher<double>(m), ::testing::HasSubstr("0x1.8p-1 (0.75"));
}

TEST(AccuracyMatcher, AnAbsolutePartWidensOnlyWhereTheResultIsSmall) {
  // lgamma on the negative axis allows 3.7e-18 in value beyond its ulps:
  // a result 30 ulps off passes next to a zero, where an ulp is 2^-70, and
  // fails at -2.5, where the result is 0.056 and an ulp 2^-57.
  const double near_zero = -0x1.3a7fc9600f86cp+1;  // lgamma ~ 1e-16
  const double cr0 = correctly_rounded(function::lgamma, near_zero);
  ASSERT_LT(std::fabs(cr0), 1e-12);
  double off0 = cr0;
  for (int i = 0; i < 30; ++i) off0 = std::nextafter(off0, 1.0);
  EXPECT_THAT(off0, is_accurate(function::lgamma, near_zero));
  const double cr1 = correctly_rounded(function::lgamma, -2.5);
  double off1 = cr1;
  for (int i = 0; i < 30; ++i) off1 = std::nextafter(off1, 1.0);
  EXPECT_THAT(off1, ::testing::Not(is_accurate(function::lgamma, -2.5)));
}

// Every function has a row for every input: the last row of each is its
// catch-all, so tolerance_for never throws.
TEST(ToleranceTable, EveryFunctionEndsWithARowThatHoldsEverywhere) {
  for (function f : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma}) {
    const tolerance* last = nullptr;
    for (const tolerance& t : tolerance_table)
      if (t.f == f) last = &t;
    ASSERT_NE(last, nullptr) << name(f);
    for (double x : {-1e300, -3.5, -0.25, 0.0, 1e-300, 0.5, 1.25, 7.0, 1e300})
      EXPECT_TRUE(last->applies(x, 1.0, x)) << name(f) << " at " << x;
    EXPECT_GE(last->ulps, 0.5) << name(f);  // nothing can beat the correct rounding
  }
}

}  // namespace
