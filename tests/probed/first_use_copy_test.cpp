// Results do not depend on whether a table was filled at load or by the
// first call that needed it.
//
// The kernels this program instantiates from the headers have tables of
// their own. Here the kernels' initialisers are replaced by empty ones, so
// nothing fills this program's tables before its first call; this program
// is built with the table probes, which show that. Its results are judged
// against MPFR and the contract, as the library's are elsewhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

#include "vorna/math/policies/policy.hpp"

// The empty initialisers come first: the kernels' headers name them.
namespace vorna {
namespace math {
namespace detail {
template <class T, class Policy>
struct lgamma_initializer;
template <>
struct lgamma_initializer<long double, promoted_call_policy> {
  static void force_instantiate() {}
};
template <class T>
struct min_shift_initializer;
template <>
struct min_shift_initializer<double> {
  static void force_instantiate() {}
};
}  // namespace detail
namespace lanczos {
struct lanczos17m64;
template <class Lanczos, class T>
struct lanczos_initializer;
template <>
struct lanczos_initializer<lanczos17m64, long double> {
  static void force_instantiate() {}
};
}  // namespace lanczos
}  // namespace math
}  // namespace vorna

#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/lanczos.hpp"
#include "vorna/math/special_functions/next.hpp"
#include "vorna/math/tools/table_probe.hpp"
#include "vorna/math_c99.h"

#include "accuracy_matcher.hpp"
#include "errno_presets.hpp"

namespace {

using vorna::math::c_call_policy;
using vorna::math::tools::table_probe::filled;

// The tables filled at load that the exports' results depend on (the two
// difference forms of the Lanczos sum are filled at load but serve no
// export).
const char* const kLoadFilledTables[] = {
    "lgamma64.P1",          "lgamma64.Q1", "lgamma64.P2",     "lgamma64.Q2",
    "lgamma64.P3",          "lgamma64.Q3", "lanczos.sum.num", "lanczos.sum_expG_scaled.num",
    "next.min_shift_value",
};

// Which road lgamma takes just below and just above 15, where the
// recurrence into [2, 3) hands over to log(tgamma): both are accurate
// there, so the values cannot tell, but the tables they fill can. Each
// argument is the first call of a child process, forked while none of this
// program's tables is filled: the recurrence fills the [2, 3) fit
// (lgamma64.P1) and no Lanczos table, log(tgamma) the Lanczos sum and no
// fit.
TEST(FirstUse, LgammaHandsOverToLogTgammaAt15) {
  for (const char* name : kLoadFilledTables)
    ASSERT_FALSE(filled(name)) << name << " (run this test first)";
  struct road {
    double x;
    bool recurrence;
  } roads[] = {{std::nextafter(15.0, 0.0), true},
               {14.5, true},
               {std::nextafter(15.0, 16.0), false},
               {15.5, false}};
  for (const road& r : roads) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)vorna::math::lgamma<double, c_call_policy>(r.x, c_call_policy());
      _exit((filled("lgamma64.P1") ? 1 : 0) | (filled("lanczos.sum.num") ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int tables = WEXITSTATUS(status);
    EXPECT_EQ(tables, r.recurrence ? 1 : 2)
        << "lgamma(" << r.x << ") should take " << (r.recurrence ? "the recurrence" : "log(tgamma)")
        << "; filled: [2, 3) fit " << (tables & 1) << ", Lanczos sum " << (tables >> 1);
  }
}

// errno as the contract has it for these arguments: EDOM at the poles,
// ERANGE where the double result is infinite, zero or subnormal (log
// gamma's exact zeros at 1 and 2 aside), else untouched.
int expected_errno(double x, double r) {
  if (std::isnan(r)) return EDOM;
  if (r == 0 && (x == 1 || x == 2)) return 0;
  if (std::isinf(r) || r == 0 || std::fpclassify(r) == FP_SUBNORMAL) return ERANGE;
  return 0;
}

// The copy of the kernels in this program fills its tables on its first
// calls; its results must be what the exact values say (the declared
// accuracy against MPFR) with the contract's errno, so nothing depends on
// the fill having happened at load.
TEST(FirstUse, ResultsFromTablesFilledOnFirstUseAreAccurate) {
  using vorna::testing::function;
  using vorna::testing::is_accurate;
  for (const char* name : kLoadFilledTables) ASSERT_FALSE(filled(name)) << name;

  // Arguments in each interval of lgamma's small-argument fit, near the
  // roots at 1 and 2, through the Lanczos sums for large and negative
  // arguments, at poles and beyond the range; the first of them is the
  // first call of each table.
  const double gamma_arguments[] = {1.25,  1.75, 2.5,  0.5,   1.0000001, 1.9999999, 2.0,   3.0,
                                    2.9,   4.75, 10.5, 33.3,  170.5,     171.7,     -0.5,  -2.5,
                                    -20.5, -0.0, -3.0, 1e-10, 1e-300,    1e306,     1e-310};
  for (double x : gamma_arguments) {
    errno = vorna::testing::errno_sentinel;
    const double lg = vorna::math::lgamma<double, c_call_policy>(x, c_call_policy());
    EXPECT_EQ(errno,
              vorna::testing::errno_after(vorna::testing::errno_sentinel, expected_errno(x, lg)))
        << "lgamma(" << x << ")";
    if (std::isfinite(lg)) EXPECT_THAT(lg, is_accurate(function::lgamma, x));
    errno = vorna::testing::errno_sentinel;
    const double tg = vorna::math::tgamma(x, c_call_policy());
    EXPECT_EQ(errno,
              vorna::testing::errno_after(vorna::testing::errno_sentinel, expected_errno(x, tg)))
        << "tgamma(" << x << ")";
    if (std::isfinite(tg)) EXPECT_THAT(tg, is_accurate(function::tgamma, x));
  }

  // Steps in and around the band below the shift threshold: the adjacent
  // double by the bit pattern (for these, all of one sign or zero).
  const double next_arguments[] = {1e-300,    -1e-300, 0x1p-968, 0x1.fffffffffffffp-969,
                                   0x1p-1022, 1.0,     5e-324,   0.0};
  for (double x : next_arguments)
    for (double y : {1.0, -1.0}) {
      std::uint64_t b;
      std::memcpy(&b, &x, sizeof b);
      double expected;
      if (x == y) {
        expected = y;
      } else if (x == 0) {
        expected = y > 0 ? 0x1p-1074 : -0x1p-1074;
      } else {
        b += ((x > 0) == (y > x)) ? 1 : -1;
        std::memcpy(&expected, &b, sizeof b);
      }
      if (expected == 0) expected = 0.0;
      const double r = vorna::math::nextafter<double, double, c_call_policy>(x, y, c_call_policy());
      EXPECT_EQ(r, expected) << "nextafter(" << x << ", " << y << ")";
      EXPECT_EQ(std::signbit(r), std::signbit(expected)) << "nextafter(" << x << ", " << y << ")";
    }

  // This program's tables were filled by the calls above, not before them.
  for (const char* name : kLoadFilledTables) EXPECT_TRUE(filled(name)) << name;
}

}  // namespace
