// The float and long double companions of the special functions at the
// ends of their type's range: where the result overflows, underflows to
// zero or is subnormal in the type, and around those points, each
// neighbour's result against MPFR rounded in that type's format and range,
// with ERANGE exactly where the type's result is out of its normal range.
// The points lie where the double functions' results are all normal, so
// that these reports come from the narrowing to the companion's own type.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "errno_presets.hpp"
#include "same_bits.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_after;
using vorna::testing::errno_sentinel;
using vorna::testing::same_bits;

using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

int lgamma_magnitude(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd) {
  int sign;
  return mpfr_lgamma(r, &sign, x, rnd);
}

// f(x) rounded to nearest in a format of `bits` significant bits and the
// exponent range [emin, emax] of MPFR's convention, subnormals included.
template <class T>
T rounded_in(mpfr_function f, T x, int bits, mpfr_exp_t emin, mpfr_exp_t emax) {
  mpfr_t a, r;
  mpfr_init2(a, 64);
  mpfr_init2(r, bits);
  mpfr_set_ld(a, x, MPFR_RNDN);
  const mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  int t = f(r, a, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const long double v = mpfr_get_ld(r, MPFR_RNDN);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
  return static_cast<T>(v);
}

// Whether |f(x)|, rounded to the 64 bits the kernels compute in, lies
// beyond the type's largest value or below its smallest normal one: the
// narrowing reports the value the kernel computed, so a result that rounds
// up to the smallest normal value of the type, or down to its largest, is
// reported too.
template <class T>
bool exactly_out_of_range(mpfr_function f, T x) {
  mpfr_t a, r;
  mpfr_init2(a, 64);
  mpfr_init2(r, 64);
  mpfr_set_ld(a, x, MPFR_RNDN);
  f(r, a, MPFR_RNDN);
  mpfr_abs(r, r, MPFR_RNDN);
  const bool out = mpfr_cmp_ld(r, std::numeric_limits<T>::max()) > 0 ||
                   mpfr_cmp_ld(r, std::numeric_limits<T>::min()) < 0;
  mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
  return out;
}

template <class T>
bool out_of_normal_range(T v) {
  return std::isinf(v) || std::fpclassify(v) == FP_ZERO || std::fpclassify(v) == FP_SUBNORMAL;
}

struct end_of_range {
  const char* name;
  float (*f)(float);
  long double (*l)(long double);
  mpfr_function reference;
  float near_float;
  long double near_long_double;
  bool to_zero = false;  // the edge between subnormal and zero results
  // The long double result is the routine's own, not narrowed, and so not
  // reported where it is subnormal (as the double log1p's is not).
  bool long_double_unchecked = false;
};

// Where each function leaves its type's normal range: overflow of gamma
// above about 35.04 (float) and 1755.46 (long double) and next to zero,
// of lgamma near 4.085e36 and 1.049e4928, of expm1 near 88.72 and 11356.52;
// erfc below the smallest normal near 9.19 and 106.5, and to zero near
// 10.05 and 106.8; erf where 2x/sqrt(pi) leaves the normal range, and
// log1p, asinh, atanh and expm1 of the arguments next to the smallest
// normal, whose results are as small.
const end_of_range kEnds[] = {
    {"tgamma", vorna_tgammaf, vorna_tgammal, mpfr_gamma, 35.0401f, 1755.455L},
    {"tgamma", vorna_tgammaf, vorna_tgammal, mpfr_gamma, 0x1.000002p-128f,
     0x1.0000000000000002p-16384L},
    {"lgamma", vorna_lgammaf, vorna_lgammal, lgamma_magnitude, 4.0850e36f, 1.0492e4928L},
    {"expm1", vorna_expm1f, vorna_expm1l, mpfr_expm1, 88.7228f, 11356.5234L},
    {"erfc", vorna_erfcf, vorna_erfcl, mpfr_erfc, 9.1945f, 106.53L},
    {"erfc", vorna_erfcf, vorna_erfcl, mpfr_erfc, 10.0542f, 106.76L, true},
    {"erf", vorna_erff, vorna_erfl, mpfr_erf, 0x1.c5bf8ap-127f, 0x1.c5bf891b4ef6aa7ap-16383L},
    {"log1p", vorna_log1pf, vorna_log1pl, mpfr_log1p, 0x1p-126f, 0x1p-16382L, false, true},
    {"asinh", vorna_asinhf, vorna_asinhl, mpfr_asinh, -0x1p-126f, -0x1p-16382L},
    {"atanh", vorna_atanhf, vorna_atanhl, mpfr_atanh, 0x1p-126f, 0x1p-16382L},
    {"expm1", vorna_expm1f, vorna_expm1l, mpfr_expm1, -0x1p-126f, -0x1p-16382L},
};

// The float results are correctly rounded there, so they are MPFR's bits.
// Each walk meets results of two classes (normal and infinite, normal and
// subnormal, subnormal and zero).
TEST(CompanionRanges, FloatResultsAndReportsAtTheEndsOfTheRange) {
  for (const end_of_range& e : kEnds) {
    std::set<int> classes;
    float x = e.near_float;
    for (int i = 0; i < 100; ++i) x = std::nextafter(x, -std::numeric_limits<float>::infinity());
    for (int i = 0; i <= 200; ++i, x = std::nextafter(x, std::numeric_limits<float>::infinity())) {
      const float want = rounded_in<float>(e.reference, x, 24, -148, 128);
      errno = errno_sentinel;
      const float r = e.f(x);
      const int report = exactly_out_of_range(e.reference, x) ? ERANGE : 0;
      ASSERT_TRUE(same_bits(r, want))
          << e.name << "f(" << std::hexfloat << x << ") = " << r << ", not " << want;
      ASSERT_EQ(errno, errno_after(errno_sentinel, report))
          << e.name << "f(" << std::hexfloat << x << ")";
      classes.insert(std::fpclassify(want));
    }
    EXPECT_EQ(classes.size(), 2u) << e.name << " near " << e.near_float;
  }
}

// The long double results report exactly where the value the kernel
// computed is out of the normal range (within a few units of its own
// error, not measured here, of the edge either way), on either side of
// the edge, which bisection on MPFR's values finds.
TEST(CompanionRanges, LongDoubleReportsAtTheEndsOfTheRange) {
  const long double inf = std::numeric_limits<long double>::infinity();
  for (const end_of_range& e : kEnds) {
    if (e.to_zero) continue;  // both sides report: the float walk checks the bits there
    if (e.long_double_unchecked) continue;
    long double lo = e.near_long_double * (1 - 1e-3L), hi = e.near_long_double * (1 + 1e-3L);
    const bool lo_out = exactly_out_of_range(e.reference, lo);
    ASSERT_NE(lo_out, exactly_out_of_range(e.reference, hi))
        << e.name << ": no edge in the interval";
    for (int i = 0; i < 200 && std::nextafter(lo, hi) != hi; ++i) {
      const long double mid = lo + (hi - lo) / 2;
      (exactly_out_of_range(e.reference, mid) == lo_out ? lo : hi) = mid;
    }
    long double x = lo;
    for (int i = 0; i < 500; ++i) x = std::nextafter(x, -inf);
    int reported = 0, quiet = 0;
    for (int i = 0; i <= 1000; ++i, x = std::nextafter(x, inf)) {
      const bool out = exactly_out_of_range(e.reference, x);
      errno = errno_sentinel;
      const long double r = e.l(x);
      const int error = errno;
      if (i < 490 || i > 510)  // a few units from the edge
        ASSERT_EQ(error, errno_after(errno_sentinel, out ? ERANGE : 0))
            << e.name << "l(" << std::hexfloat << x << ") = " << r;
      ASSERT_EQ(std::isinf(r) || r == 0 || std::fpclassify(r) == FP_SUBNORMAL ||
                    std::fabs(r) < std::numeric_limits<long double>::min(),
                error == ERANGE && !(std::fabs(r) == std::numeric_limits<long double>::max()) &&
                    !(std::fabs(r) == std::numeric_limits<long double>::min()))
          << e.name << "l(" << std::hexfloat << x << ") = " << r << " errno " << error;
      (error == ERANGE ? reported : quiet)++;
    }
    EXPECT_GT(reported, 0) << e.name;
    EXPECT_GT(quiet, 0) << e.name;
  }
}

}  // namespace
