// The matcher, the tolerance table and the catalogue themselves: a matcher
// that let a wrong result through, or a table with a hole, would make every
// sweep meaningless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "accuracy_catalogue.hpp"
#include "accuracy_matcher.hpp"
#include "export_list.hpp"
#include "vorna/math/tools/limits.hpp"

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

// The regions of a row are disjoint, so each input's figure is the one of
// the region that holds it whatever their order: an overlap would leave
// part of a region's figure unreachable. Checked at every end of every
// region and at the doubles next to it.
TEST(ToleranceTable, RegionsOfARowDoNotOverlap) {
  for (function f : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma}) {
    const vorna::catalogue::row& r = tolerance_row(f);
    for (const tolerance& g : r.regions)
      for (long double end : {g.where.lo, g.where.hi, -g.where.lo, -g.where.hi})
        for (double x :
             {std::nextafter(static_cast<double>(end), -HUGE_VAL), static_cast<double>(end),
              std::nextafter(static_cast<double>(end), HUGE_VAL)}) {
          int holding = 0;
          for (const tolerance& h : r.regions) holding += h.where.holds(x);
          EXPECT_LE(holding, 1) << name(f) << " at " << x;
        }
  }
}

// An input that no region holds takes the last region of its row: NaN
// everywhere, and the reported errors below the domain. Every figure allows
// at least the correct rounding.
TEST(ToleranceTable, TheLastRegionCoversTheRest) {
  for (function f : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma}) {
    const vorna::catalogue::row& r = tolerance_row(f);
    EXPECT_EQ(&tolerance_for(f, std::nan(""), 1.0, 0.0), &r.regions.back()) << name(f);
    for (const tolerance& t : r.regions) EXPECT_GE(t.ulps, 0.5) << name(f) << ", " << t.method;
  }
  const tolerance& below = tolerance_for(function::acosh, 0.5, 0.0, 0.0);
  EXPECT_EQ(&below, &tolerance_row(function::acosh).regions.back());
}

// The catalogue has one row for each double export of the list and no
// other, so the accuracy tests, the benchmarks and the programs all find
// theirs; a float or long double companion (and lgamma_r) takes the row of
// its double export until it has one of its own.
TEST(Catalogue, OneRowPerExportOfTheList) {
  namespace exports = vorna::math::exports;
  for (const exports::row& e : exports::list) {
    const exports::row* d = exports::double_of(e);
    if (d != &e) {
      EXPECT_EQ(vorna::catalogue::find(e.name), nullptr) << e.name << " has a row of its own";
      continue;
    }
    int rows = 0;
    for (const vorna::catalogue::row& r : vorna::catalogue::rows()) rows += e.name == r.name;
    EXPECT_EQ(rows, exports::writes_sign(e.signature) ? 0 : 1) << e.name;
  }
  for (const vorna::catalogue::row& r : vorna::catalogue::rows())
    EXPECT_NE(exports::find(r.name), nullptr) << r.name << " is not an export of the list";
}

// The regions' ends are the kernels' own thresholds, as doubles: the
// catalogue takes them from the kernels' constants.
TEST(Catalogue, ThresholdsAreTheKernelsOwn) {
  namespace tools = vorna::math::tools;
  const auto has = [](function f, double t) {
    for (const input& p : find(f)->thresholds)
      if (p.x == t) return true;
    return false;
  };
  EXPECT_TRUE(has(function::acosh, 1.0 + static_cast<double>(tools::root_epsilon<long double>())));
  EXPECT_TRUE(has(function::asinh, static_cast<double>(tools::forth_root_epsilon<long double>())));
  EXPECT_TRUE(has(function::asinh, -static_cast<double>(tools::forth_root_epsilon<long double>())));
  EXPECT_TRUE(has(function::erf, 5.80000019073486328125));
  EXPECT_TRUE(has(function::erfc, 28.0));
  EXPECT_TRUE(has(function::tgamma, -171.0));
  // A cut made only to sample apart is no threshold.
  EXPECT_FALSE(has(function::expm1, -45.0));
  EXPECT_FALSE(has(function::erf, 5.93));
}

}  // namespace
