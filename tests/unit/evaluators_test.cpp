// The evaluators round every operation in a fixed order. These cases are
// built so that a different order gives a different long double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorna/math/tools/rational.hpp"

namespace {

using vorna::math::tools::evaluate_polynomial;
using vorna::math::tools::evaluate_rational;

// Reference bodies written directly from the second-order Horner scheme.
template <int N>
long double second_order_horner(const long double (&a)[N], long double z) {
  const long double x2 = z * z;
  // The even and odd coefficients form two polynomials in x2. For N = 5 the starting indices are 4
  // and 3, for N = 6 they are 4 and 5. N must be at least 2, since N = 1 would make top_odd -1.
  const int top_even = (N - 1) % 2 == 0 ? N - 1 : N - 2;
  const int top_odd = (N - 1) % 2 == 1 ? N - 1 : N - 2;
  long double even = a[top_even];
  for (int k = top_even - 2; k >= 0; k -= 2) even = even * x2 + a[k];
  long double odd = a[top_odd];
  for (int k = top_odd - 2; k >= 1; k -= 2) odd = odd * x2 + a[k];
  return even + odd * z;
}

template <int N>
long double plain_horner(const long double (&a)[N], long double z) {
  long double r = a[N - 1];
  for (int k = N - 2; k >= 0; --k) r = r * z + a[k];
  return r;
}

template <int N>
void fill(long double (&a)[N], long double seed) {
  // Thirds, sevenths and multiples of 0.3 have no finite binary form, so the sums built from them
  // round, and the order of operations shows in the last bits.
  for (int k = 0; k < N; ++k) a[k] = seed / (k + 3) - (k % 3) * 0.3L;
}

template <int N>
void check_order(long double seed) {
  long double a[N];
  fill(a, seed);
  int differs_from_plain = 0;
  for (long double z : {0.3L, -0.7L, 1.9L, 2.5e-3L, -13.0L, 0.999L}) {
    const long double got = evaluate_polynomial(a, z);
    // Exact equality is needed here: a tolerance would accept another order of the same sums.
    EXPECT_EQ(got, second_order_horner(a, z)) << "N=" << N << " z=" << static_cast<double>(z);
    if (got != plain_horner(a, z)) ++differs_from_plain;
  }
  // The order is observable: plain Horner differs somewhere.
  EXPECT_GT(differs_from_plain, 0) << "N=" << N;
}

TEST(Polynomial, SecondOrderHornerForEveryCount) {
  check_order<5>(1.1L);
  check_order<6>(0.7L);
  check_order<7>(-2.3L);
  check_order<8>(3.3L);
  check_order<9>(1.7L);
}

TEST(Polynomial, AllOnesAtOneCountsTheTerms) {
  // At z = 1 each power is 1 and small integers add exactly, so the result is the number of
  // coefficients used; a skipped or repeated one changes it.
  const long double a5[5] = {1, 1, 1, 1, 1};
  const long double a9[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(evaluate_polynomial(a5, 1.0L), 5.0L);
  EXPECT_EQ(evaluate_polynomial(a9, 1.0L), 9.0L);
}

TEST(Polynomial, ConstantTermAlone) {
  const long double a[5] = {0.375L, 0, 0, 0, 0};
  for (long double z : {0.0L, -4.0L, 1e100L, 1e-300L}) EXPECT_EQ(evaluate_polynomial(a, z), 0.375L);
}

struct Rational17 : ::testing::Test {
  long double num[17];
  unsigned long long denom[17];
  void SetUp() override {
    for (int k = 0; k < 17; ++k) {
      num[k] = 1.0L / (k + 1) + k * 0.01L;
      denom[k] = 3 * k * k + 7 * k + 2;
    }
  }
  long double from_top(long double z) const {
    long double n = num[16], d = static_cast<long double>(denom[16]);
    for (int k = 15; k >= 0; --k) n = n * z + num[k];
    for (int k = 15; k >= 0; --k) d = d * z + static_cast<long double>(denom[k]);
    return n / d;
  }
  // Horner in 1 / z, from the constant term up. Numerator and denominator both come out divided by
  // z^16, which cancels in the quotient; z must not be zero.
  long double from_bottom(long double z) const {
    const long double w = 1 / z;
    long double n = num[0], d = static_cast<long double>(denom[0]);
    for (int k = 1; k <= 16; ++k) n = n * w + num[k];
    for (int k = 1; k <= 16; ++k) d = d * w + static_cast<long double>(denom[k]);
    return n / d;
  }
};

TEST_F(Rational17, BranchesOnZItself) {
  // -3 and -40 belong here although their magnitude exceeds 1: the choice compares z with 1, not
  // |z|, and 1.0 itself stays on this side.
  for (long double z : {1.0L, 0.5L, -3.0L, -40.0L, 0.0L})
    EXPECT_EQ(evaluate_rational(num, denom, z), from_top(z)) << static_cast<double>(z);
  int differs = 0;
  for (long double z : {2.0L, 1.0000001L, 7.5L, 1e6L}) {
    const long double got = evaluate_rational(num, denom, z);
    EXPECT_EQ(got, from_bottom(z)) << static_cast<double>(z);
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(from_top(z)),
                1e-15 * std::fabs(static_cast<double>(got)));
    if (got != from_top(z)) ++differs;
  }
  // Unless the two forms differ somewhere, the equalities above could not show which one was used.
  EXPECT_GT(differs, 0);
}

TEST_F(Rational17, ZeroGivesTheRatioOfConstantTerms) {
  EXPECT_EQ(evaluate_rational(num, denom, 0.0L), num[0] / static_cast<long double>(denom[0]));
  // num[0] is 1 and denom[0] was 2, giving 0.5 above; with a zero denominator 1 / 0 is infinity.
  // The fixture is built anew for each test, so the change does not leak.
  denom[0] = 0;
  EXPECT_TRUE(std::isinf(evaluate_rational(num, denom, 0.0L)));
}

TEST_F(Rational17, NanTakesTheReciprocalBranchAndStaysNan) {
  EXPECT_TRUE(
      std::isnan(evaluate_rational(num, denom, std::numeric_limits<long double>::quiet_NaN())));
}

}  // namespace
