// Which approximation the erf kernels use at the ends of their intervals.
// The fits on both sides of a boundary are accurate there, so the values
// alone cannot tell; the table probes can: this program's own copies of the
// kernels (it instantiates them and nothing that fills them at load) fill
// an interval's tables on the first call that reaches it.
#define VORNA_MATH_TABLE_PROBES 1

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace {

namespace vm = vorna::math;
using vorna::math::tools::table_probe::filled;

template <int Bits>
long double kernel(long double z, bool complement) {
  return vm::detail::erf_imp(z, complement, vm::promoted_call_policy(), vm::precision_tag<Bits>());
}

// Each point is the first to reach the interval it opens (the rows run from
// the bottom up), so filling that interval's tables shows the point belongs
// to it and not to the interval below. The threshold 1e-10 is the double
// nearest 10^-10: it opens the rational fit, and the long double nearest
// 10^-10, just below it, still takes the product form with c. Negative rows reach the interval of
// their magnitude through the reflection: erfc(-z) = 1 + erf(z) up to z = 0.5 inclusive, 2 -
// erfc(z) above. 0.5 itself is reached through erfc, whose fit on [0.5, 1.5) both kernels
// take (the long double erf takes its Taylor table there, no fit). Before any of that, arguments
// beyond the limits give 0 or 1 outright without reaching a table.
template <int Bits>
void check_intervals(const std::string& kernel_name, long double erf_limit,
                     long double erfc_limit) {
  const std::string p = kernel_name + ".";
  const char* const tables[] = {"c", "P1", "Q1", "P2", "Q2", "P3", "Q3", "P4", "Q4", "P5", "Q5"};
  for (const char* t : tables)
    ASSERT_FALSE(filled((p + t).c_str())) << p + t << " filled before any call";

  EXPECT_EQ(kernel<Bits>(erf_limit, false), 1.0L);
  EXPECT_EQ(kernel<Bits>(-erf_limit, false), -1.0L);
  EXPECT_EQ(kernel<Bits>(erfc_limit, true), 0.0L);
  EXPECT_EQ(kernel<Bits>(-erfc_limit, true), 2.0L);
  EXPECT_EQ(kernel<Bits>(0.0L, true), 1.0L);
  for (const char* t : tables)
    EXPECT_FALSE(filled((p + t).c_str())) << p + t << " beyond the limits";

  struct Row {
    long double z;
    bool complement;
    const char* opens;   // a table the call must fill
    const char* before;  // a table of the next interval, still empty
  } rows[] = {
      {static_cast<long double>(1e-10), false, "P1", "c"},
      {-1e-10L, true, "c", "P2"},
      {0.5L, true, "P2", "P3"},
      {1.5L, false, "P3", "P4"},
      {-2.5L, true, "P4", "P5"},
      {4.5L, false, "P5", nullptr},
  };
  for (const Row& row : rows) {
    (void)kernel<Bits>(row.z, row.complement);
    EXPECT_TRUE(filled((p + row.opens).c_str())) << kernel_name << " at " << row.z;
    if (row.before)
      EXPECT_FALSE(filled((p + row.before).c_str())) << kernel_name << " at " << row.z;
  }
  for (const char* t : {"Q1", "Q2", "Q3", "Q4", "Q5"})
    EXPECT_TRUE(filled((p + t).c_str())) << p + t;
}

// The 64-bit kernel takes no fit below 1.5 (its polynomial below 0.5 and
// its Taylor tables on [0.5, 1.5) are constants): from there on its fits
// open as the 53-bit ones do, and its limits fill nothing.
TEST(ErfIntervals, SixtyFourBitFitsOpenFromOneAndAHalf) {
  const std::string p = "erf64.";
  const char* const tables[] = {"c", "P1", "Q1", "P2", "Q2", "P3", "Q3", "P4", "Q4", "P5", "Q5"};
  EXPECT_EQ(kernel<64>(6.53125L, false), 1.0L);
  EXPECT_EQ(kernel<64>(-6.53125L, true), 2.0L);
  EXPECT_EQ(kernel<64>(110.0L, true), 0.0L);
  for (long double z : {0.0L, 1e-12L, -1e-10L, 0.25L, -0.5L, 0.5L, 1.25L, -1.25L, 1.4999L})
    for (bool complement : {false, true}) (void)kernel<64>(z, complement);
  for (const char* t : tables)
    EXPECT_FALSE(filled((p + t).c_str())) << p + t << " below 1.5 or beyond the limits";
  struct Row {
    long double z;
    bool complement;
    const char* opens;
    const char* before;
  } rows[] = {{1.5L, false, "P3", "P4"}, {-2.5L, true, "P4", "P5"}, {4.5L, false, "P5", nullptr}};
  for (const Row& row : rows) {
    (void)kernel<64>(row.z, row.complement);
    EXPECT_TRUE(filled((p + row.opens).c_str())) << row.z;
    if (row.before) EXPECT_FALSE(filled((p + row.before).c_str())) << row.z;
  }
}

TEST(ErfIntervals, EachBoundaryOpensTheIntervalAbove) {
  check_intervals<53>("erf53", 5.80000019073486328125L, 28.0L);
}

}  // namespace
