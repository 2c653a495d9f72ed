// Accuracy of the transcendental exports against MPFR: random arguments over
// the whole domain and over each working interval of a kernel, the
// neighbours of every branch threshold, and the published hard-to-round
// inputs. Every result must lie within the tolerance its region declares
// (tolerances.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sweep.hpp"

namespace {

using namespace vorna::testing;

class Accuracy : public ::testing::TestWithParam<function> {
 protected:
  const function_entry& entry() { return *find(GetParam()); }
  // A fixed engine per function and per kind of sample, so that every run
  // measures the same inputs.
  std::mt19937_64 engine(std::uint64_t salt) {
    std::seed_seq seq{static_cast<std::uint64_t>(GetParam()) + 1, salt};
    return std::mt19937_64(seq);
  }
};

TEST_P(Accuracy, BitPatternsOverTheDomain) {
  const function_entry& e = entry();
  auto rng = engine(1);
  std::vector<input> in;
  while (in.size() < sweep_samples()) {
    const input v = sample_domain(e, rng);
    if (!e.reported_error(v.x)) in.push_back(v);
  }
  sweep(e, "uniform over bit patterns", in);
}

TEST_P(Accuracy, UniformOverEachWorkingInterval) {
  const function_entry& e = entry();
  auto rng = engine(2);
  const std::size_t n = std::max<std::size_t>(1, sweep_samples() / 4);
  for (const interval& iv : e.intervals) {
    std::vector<input> in;
    while (in.size() < n) {
      const input v = sample_interval(e, iv, rng);
      if (!e.reported_error(v.x)) in.push_back(v);
    }
    sweep(e, iv.name, in);
  }
}

TEST_P(Accuracy, NeighboursOfBranchThresholds) {
  const function_entry& e = entry();
  const std::vector<input> in = threshold_neighbours(e);
  ASSERT_FALSE(in.empty());
  sweep(e, "neighbours of the branch thresholds", in);
}

INSTANTIATE_TEST_SUITE_P(Exports, Accuracy,
                         ::testing::Values(function::acosh, function::asinh, function::atanh,
                                           function::cbrt, function::erf, function::erfc,
                                           function::expm1, function::log1p, function::hypot,
                                           function::tgamma, function::lgamma),
                         [](const ::testing::TestParamInfo<function>& info) {
                           return std::string(name(info.param));
                         });

// The published hard-to-round inputs, for the functions whose list was
// found when the build was configured (VORNA_HARDCASE_FUNCTIONS): a list
// that was there then and cannot be read now is a failure, not a skip.
#ifndef VORNA_HARDCASE_FUNCTIONS
#define VORNA_HARDCASE_FUNCTIONS ""
#endif

std::vector<function> functions_with_hard_cases() {
  std::vector<function> v;
  std::string list = VORNA_HARDCASE_FUNCTIONS;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    function f;
    if (function_by_name(list.substr(at, comma - at), f)) v.push_back(f);
    at = comma + 1;
  }
  return v;
}

class HardCases : public ::testing::TestWithParam<function> {};

TEST_P(HardCases, HardToRoundInputs) {
  const function_entry& e = *find(GetParam());
  bool found = false;
  const std::vector<input> in = hard_cases(e, VORNA_HARDCASES_DIR, found);
  ASSERT_TRUE(found) << "the hard-case list " << name(e.f) << ".wc, present in "
                     << VORNA_HARDCASES_DIR
                     << " when the build was configured, cannot be read from "
                     << hard_case_dir(VORNA_HARDCASES_DIR);
  ASSERT_FALSE(in.empty()) << "the hard-case list of " << name(e.f) << " has no readable input";
  sweep(e, "hard-to-round inputs", in);
}

INSTANTIATE_TEST_SUITE_P(Exports, HardCases, ::testing::ValuesIn(functions_with_hard_cases()),
                         [](const ::testing::TestParamInfo<function>& info) {
                           return std::string(name(info.param));
                         });
// With no list found there is no hard-case test at all (configuring says so).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HardCases);

// lgamma next to its zeros on the negative axis, where the result is the
// small difference of the reflection's terms: the doubles around each zero
// in (-18, -2) (beyond, the zeros lie closer to the integers than the
// spacing of doubles), located by bisection on the reference's sign.
TEST(LgammaAccuracy, NeighboursOfItsNegativeZeros) {
  const function_entry* e = find(function::lgamma);
  std::vector<input> in;
  auto positive = [](double x) { return correctly_rounded(function::lgamma, x) > 0; };
  for (int n = 2; n < 18; ++n) {
    // In (-n-1, -n) lgamma comes down from +inf at both ends; one zero lies
    // on each side of its minimum, which is near the middle for n >= 3 and
    // never within 0.1 of an end's zero.
    const double a = -n - 1.0, b = -static_cast<double>(n);
    const double mid = a + 0.5 * (b - a);
    if (positive(mid)) continue;  // no zero (does not happen for n >= 2)
    for (double outer : {a, b}) {
      double lo = mid, hi = std::nextafter(outer, mid);
      if (!positive(hi)) continue;  // zero closer to the pole than one ulp
      while (std::nextafter(lo, hi) != hi) {
        const double m = lo + 0.5 * (hi - lo);
        if (m == lo || m == hi) break;
        (positive(m) ? hi : lo) = m;
      }
      double x = lo;
      for (int k = 0; k < 8; ++k) x = std::nextafter(x, mid);
      for (int k = 0; k < 17; ++k, x = std::nextafter(x, outer)) in.push_back({x, 0.0});
    }
  }
  ASSERT_GE(in.size(), 17u * 2 * 10);
  sweep(*e, "neighbours of the negative zeros", in);
}

}  // namespace
