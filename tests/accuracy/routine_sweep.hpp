// Running one set of arguments of an elementary routine against MPFR: the
// arguments are judged on all cores, the largest error of each tolerance
// row is printed with its argument, and every argument outside its row's
// limit fails the test (the first few are shown one by one).
#ifndef VORNA_TESTS_ACCURACY_ROUTINE_SWEEP_HPP
#define VORNA_TESTS_ACCURACY_ROUTINE_SWEEP_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "mpfr_reference.hpp"
#include "routine_tolerances.hpp"

namespace vorna {
namespace testing {

struct routine_input {
  long double x;
  long double y = 0.0L;
};

// The size of a random set: its default, chosen so that each routine meets
// 10^7 arguments and more in a CI run of well under a minute on 15 cores,
// and scaled up by VORNA_ACCURACY_SAMPLES / 20000 (20000 being the default
// of the exports' sweeps) when that asks for a deeper run.
inline std::size_t routine_samples(std::size_t by_default) {
  if (const char* s = std::getenv("VORNA_ACCURACY_SAMPLES")) {
    const long long n = std::atoll(s);
    if (n > 20000) return static_cast<std::size_t>(static_cast<double>(by_default) * (n / 20000.0));
  }
  return by_default;
}

inline std::string hex(long double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%La", v);
  return b;
}

// A NaN whose quiet bit (the significand's bit 62) is set, as every
// arithmetic result on a NaN is, and as the C library returns it.
inline bool quiet_nan(long double v) {
  std::uint64_t m = 0;
  std::memcpy(&m, &v, sizeof m);
  return std::isnan(v) && ((m >> 62) & 1) != 0;
}

// Two sets of arguments as one.
inline std::vector<routine_input> operator+(std::vector<routine_input> a,
                                            const std::vector<routine_input>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Arguments drawn uniformly in value from [lo, hi].
inline std::vector<routine_input> uniform_set(long double lo, long double hi, std::size_t n,
                                              std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<routine_input> v(n);
  for (auto& in : v) {
    const long double u = static_cast<long double>(rng() >> 1) * 0x1p-63L;  // [0, 1), 63 bits
    in.x = lo + (hi - lo) * u;
  }
  return v;
}

// Magnitudes drawn uniformly in their logarithm from [2^lo_exp, 2^hi_exp),
// with a random 64-bit significand; both signs when `both_signs`.
inline std::vector<routine_input> log_uniform_set(int lo_exp, int hi_exp, bool both_signs,
                                                  std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<routine_input> v(n);
  for (auto& in : v) {
    const int e = lo_exp + static_cast<int>(rng() % static_cast<std::uint64_t>(hi_exp - lo_exp));
    const long double m = 1.0L + static_cast<long double>(rng() >> 1) * 0x1p-63L;  // [1, 2)
    in.x = std::ldexp(m, e);
    if (both_signs && (rng() & 1)) in.x = -in.x;
  }
  return v;
}

// Any positive long double with a valid encoding: a uniform exponent
// field (0 for the subnormals) and a random significand, so that every
// binade of the format is met about equally often.
inline std::vector<routine_input> positive_pattern_set(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<routine_input> v(n);
  for (auto& in : v) {
    const int field = static_cast<int>(rng() % 32767);
    const long double m = static_cast<long double>(rng() >> 1) * 0x1p-63L;  // [0, 1)
    // field 0: m 2^-16382, the subnormals; else (1 + m) 2^(field - 16383).
    in.x = field == 0 ? std::ldexp(m, -16382) : std::ldexp(1.0L + m, field - 16383);
    if (in.x == 0) in.x = std::numeric_limits<long double>::denorm_min();
  }
  return v;
}

// centre + u 2^-j with u uniform in (-1, 1) and j uniform in [1, jmax]:
// arguments crowding to the centre from both sides, every scale of
// distance met about equally often.
inline std::vector<routine_input> crowding_set(long double centre, int jmax, std::size_t n,
                                               std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<routine_input> v(n);
  for (auto& in : v) {
    const long double u = static_cast<long double>(static_cast<std::int64_t>(rng())) * 0x1p-63L;
    in.x = centre + std::ldexp(u, -1 - static_cast<int>(rng() % static_cast<std::uint64_t>(jmax)));
  }
  return v;
}

// The k arguments on each side of `at`, one long double ulp apart.
inline std::vector<routine_input> neighbours(long double at, int k) {
  std::vector<routine_input> v{{at}};
  long double up = at, down = at;
  for (int i = 0; i < k; ++i) {
    up = std::nextafter(up, HUGE_VALL);
    down = std::nextafter(down, -HUGE_VALL);
    v.push_back({up});
    v.push_back({down});
  }
  return v;
}

// One argument's result as the failure messages show it and its error in
// the ulps of its tolerance row.
struct routine_outcome {
  long double result;
  double ulps;
};

// The general sweep: `measure` runs the routine at (x, y) and judges it.
inline void routine_sweep_measured(
    routine f, const std::string& what, const std::vector<routine_input>& inputs,
    const std::function<routine_outcome(long double, long double)>& measure) {
  std::vector<routine_outcome> out(inputs.size());
  parallel_for(inputs.size(), 0,
               [&](std::size_t i) { out[i] = measure(inputs[i].x, inputs[i].y); });

  struct row_max {
    double ulps = -1.0;
    std::size_t at = 0, count = 0;
  };
  std::map<const routine_tolerance*, row_max> rows;
  std::vector<std::size_t> failed;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const routine_tolerance* t = &routine_tolerance_for(f, inputs[i].x, inputs[i].y);
    row_max& m = rows[t];
    ++m.count;
    // NaN errors (there are none for a finite reference) count as failures.
    if (out[i].ulps > m.ulps) m.ulps = out[i].ulps, m.at = i;
    if (!(out[i].ulps <= t->ulps)) failed.push_back(i);
  }
  std::cout << name(f) << ", " << what << ": " << inputs.size() << " arguments\n";
  for (const auto& [t, m] : rows)
    std::cout << "  " << t->region << ": " << m.count << " arguments, max " << m.ulps
              << " ulps (limit " << t->ulps << ") at " << hex(inputs[m.at].x)
              << (f == routine::exp_of_sum || f == routine::pow ? ", " + hex(inputs[m.at].y)
                                                                : std::string())
              << "\n";
  constexpr std::size_t shown = 10;
  for (std::size_t k = 0; k < failed.size() && k < shown; ++k) {
    const std::size_t i = failed[k];
    const long double x = inputs[i].x, y = inputs[i].y;
    // The double routine is judged against the double nearest the value.
    const long double correct = f == routine::log1p_of_double
                                    ? correctly_rounded(function::log1p, static_cast<double>(x))
                                    : correctly_rounded_long(f, x, y);
    ADD_FAILURE() << name(f) << ", " << what << ": at x = " << hex(x) << ", y = " << hex(y)
                  << " the result " << hex(out[i].result) << " is " << out[i].ulps
                  << " ulps from the exact value; correctly rounded: " << hex(correct) << "; limit "
                  << routine_tolerance_for(f, x, y).ulps;
  }
  EXPECT_EQ(failed.size(), 0u) << name(f) << ", " << what << ": " << failed.size() << " of "
                               << inputs.size() << " arguments outside their tolerance";
}

// A routine with one long double result, judged by ulps_long.
inline void routine_sweep(routine f, const std::string& what,
                          const std::vector<routine_input>& inputs,
                          const std::function<long double(long double, long double)>& fn) {
  routine_sweep_measured(f, what, inputs, [&](long double x, long double y) {
    const long double r = fn(x, y);
    return routine_outcome{r, ulps_long(f, r, x, y)};
  });
}

}  // namespace testing
}  // namespace vorna

#endif
