// Results do not depend on whether a table was filled at load or by the
// first call that needed it.
//
// The shared library keeps its kernels to itself, so the kernels this
// program instantiates from the headers are copies with tables of their
// own. Here the kernels' initialisers are replaced by empty ones (the
// load-time entries belong to the library), so nothing fills this
// program's tables before its first call; this program is built with the
// table probes, which show that. The library's copies of the same tables were
// filled while it was loaded. The same arguments must give the same bits
// and errno both ways.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

namespace {

using vorna::math::c_call_policy;
using vorna::math::tools::table_probe::filled;

// The tables filled at load that the exports' results depend on (the two
// difference forms of the Lanczos sum are filled at load but serve no
// export).
const char* const kLoadFilledTables[] = {
    "lgamma64.P1", "lgamma64.Q1",     "lgamma64.P2",
    "lgamma64.Q2", "lgamma64.P3",     "lgamma64.Q3",
    "lanczos.sum.num", "lanczos.sum_expG_scaled.num", "next.min_shift_value",
};

struct outcome {
  std::uint64_t bits;
  int error;
  bool operator==(const outcome& o) const { return bits == o.bits && error == o.error; }
};

template <class F>
outcome observe(F call) {
  errno = 0;
  const double r = call();
  const int error = errno;
  std::uint64_t bits;
  std::memcpy(&bits, &r, sizeof bits);
  return {bits, error};
}

TEST(FirstUse, SameResultsAsTablesFilledAtLoad) {
  for (const char* name : kLoadFilledTables) ASSERT_FALSE(filled(name)) << name;

  // Arguments in each interval of lgamma's small-argument fit, near the
  // roots at 1 and 2, through the Lanczos sums for large and negative
  // arguments, at poles and beyond the range; the first of them is the
  // first call of each copy.
  const double gamma_arguments[] = {1.25,  1.75,  2.5,   0.5,   1.0000001, 1.9999999, 2.0,  3.0,
                                    2.9,   4.75,  10.5,  33.3,  170.5,     171.7,     -0.5, -2.5,
                                    -20.5, -0.0,  -3.0,  1e-10, 1e-300,    1e306,     1e-310};
  for (double x : gamma_arguments) {
    const outcome lib_lgamma = observe([&] { return vorna_lgamma(x); });
    const outcome own_lgamma =
        observe([&] { return vorna::math::lgamma<double, c_call_policy>(x, c_call_policy()); });
    EXPECT_TRUE(own_lgamma == lib_lgamma) << "lgamma(" << x << ")";
    const outcome lib_tgamma = observe([&] { return vorna_tgamma(x); });
    const outcome own_tgamma = observe([&] { return vorna::math::tgamma(x, c_call_policy()); });
    EXPECT_TRUE(own_tgamma == lib_tgamma) << "tgamma(" << x << ")";
  }

  // Steps in and around the band below the shift threshold.
  const double next_arguments[] = {1e-300, -1e-300, 0x1p-968, 0x1.fffffffffffffp-969,
                                   0x1p-1022, 1.0, 5e-324, 0.0};
  for (double x : next_arguments)
    for (double y : {1.0, -1.0}) {
      const outcome lib = observe([&] { return vorna_nextafter(x, y); });
      const outcome own = observe([&] {
        return vorna::math::nextafter<double, double, c_call_policy>(x, y, c_call_policy());
      });
      EXPECT_TRUE(own == lib) << "nextafter(" << x << ", " << y << ")";
    }

  // This program's tables were filled by the calls above, not before them.
  for (const char* name : kLoadFilledTables) EXPECT_TRUE(filled(name)) << name;
}

}  // namespace
