// Running one set of inputs of one export against the reference: every input
// is judged on all cores, the failures are reported through the matcher
// (so each shows its input, result, correctly rounded value and error), and
// a summary line per tolerance row tells the largest error met against the
// row's limit.
#ifndef VORNA_TESTS_ACCURACY_SWEEP_HPP
#define VORNA_TESTS_ACCURACY_SWEEP_HPP

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "accuracy_matcher.hpp"

namespace vorna {
namespace testing {

// The sample size of the random sweeps: 20000 by default, chosen so that
// the whole accuracy suite ends in a few minutes on two cores; the
// environment variable VORNA_ACCURACY_SAMPLES asks for more (or fewer).
inline std::size_t sweep_samples() {
  if (const char* s = std::getenv("VORNA_ACCURACY_SAMPLES")) {
    const long long n = std::atoll(s);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  return 20000;
}

// The accuracy tests' hard-case folder: the shared data beside the source
// tree, unless VORNA_HARDCASES_DIR names another.
#ifndef VORNA_HARDCASES_DIR
#define VORNA_HARDCASES_DIR "../shared/data/hardcases"
#endif

inline void sweep(const function_entry& e, const std::string& what,
                  const std::vector<input>& inputs) {
  struct outcome {
    double result;
    verdict v;
  };
  std::vector<outcome> out(inputs.size());
  parallel_for(inputs.size(), 0, [&](std::size_t i) {
    const double r = call_vorna(e, inputs[i]);
    out[i] = {r, judge(e.f, r, inputs[i].x, inputs[i].y)};
  });

  // Per row: the largest error in ulps where the absolute part is
  // negligible (under 1% of an ulp), and the largest error in value beyond
  // the ulps allowance; the two figures a row's limits are set from.
  struct row_max {
    double ulps = -1.0, beyond = 0.0;
    std::size_t at = 0, beyond_at = 0, count = 0;
  };
  std::map<const tolerance*, row_max> rows;
  std::vector<std::size_t> failed;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const verdict& v = out[i].v;
    row_max& m = rows[v.tol];
    ++m.count;
    const bool absolute_negligible = v.tol->absolute < 0.01 * ulp_of(v.correctly_rounded);
    if (absolute_negligible && v.error_ulps > m.ulps) m.ulps = v.error_ulps, m.at = i;
    if (v.beyond_ulps_absolute > m.beyond) m.beyond = v.beyond_ulps_absolute, m.beyond_at = i;
    if (!v.ok) failed.push_back(i);
  }
  std::cout << name(e.f) << ", " << what << ": " << inputs.size() << " inputs\n";
  for (const auto& [t, m] : rows) {
    std::cout << "  " << t->method << ": " << m.count << " inputs";
    if (m.ulps >= 0)
      std::cout << ", max " << m.ulps << " ulps (limit " << t->ulps << ") at "
                << describe_input(e.f, inputs[m.at].x, inputs[m.at].y);
    if (t->absolute > 0)
      std::cout << "; max " << m.beyond << " in value beyond it (limit " << t->absolute << ") at "
                << describe_input(e.f, inputs[m.beyond_at].x, inputs[m.beyond_at].y);
    std::cout << "\n";
  }
  // Each failure through the matcher, up to a screenful; then the count.
  constexpr std::size_t shown = 10;
  for (std::size_t k = 0; k < failed.size() && k < shown; ++k) {
    const input& in = inputs[failed[k]];
    EXPECT_THAT(out[failed[k]].result, is_accurate(e.f, in.x, in.y)) << what;
  }
  EXPECT_EQ(failed.size(), 0u) << name(e.f) << ", " << what << ": " << failed.size() << " of "
                               << inputs.size() << " inputs outside their tolerance (the first "
                               << shown << " are shown above)";
}

}  // namespace testing
}  // namespace vorna

#endif
