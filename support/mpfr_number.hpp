// One MPFR variable that frees itself, for the references that the MPFR
// reference (mpfr_reference.hpp) does not offer: parts of kernels such as
// the Lanczos sums, and sqrt(1 + x) - 1.
#ifndef VORNA_TESTS_SUPPORT_MPFR_NUMBER_HPP
#define VORNA_TESTS_SUPPORT_MPFR_NUMBER_HPP

#include <mpfr.h>

#include <cmath>
#include <limits>

namespace vorna {
namespace testing {

// A working precision, in bits.
struct precision {
  mpfr_prec_t bits;
};

struct mpfr_number {
  mpfr_t v;
  // 320 bits: far beyond long double precision for every value used here.
  mpfr_number() : mpfr_number(precision{320}) {}
  explicit mpfr_number(precision p) { mpfr_init2(v, p.bits); }
  explicit mpfr_number(long double x) : mpfr_number() { mpfr_set_ld(v, x, MPFR_RNDN); }
  ~mpfr_number() { mpfr_clear(v); }
  mpfr_number(const mpfr_number&) = delete;
  mpfr_number& operator=(const mpfr_number&) = delete;
  operator mpfr_ptr() { return v; }
};

// |result - exact| in ulps of the exact value in long double: 2^(e - 63)
// for an exact value in [2^e, 2^(e+1)), 2^-16445 below 2^-16382; 0 when
// equal, infinity when the exact value is 0 and the result is not.
inline double long_double_ulps(long double result, const mpfr_number& exact) {
  mpfr_number d(result);
  mpfr_sub(d.v, d.v, exact.v, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDN);
  if (mpfr_zero_p(d.v)) return 0;
  if (mpfr_zero_p(exact.v)) return std::numeric_limits<double>::infinity();
  const long e = mpfr_get_exp(exact.v);  // exact in [2^(e-1), 2^e)
  mpfr_mul_2si(d.v, d.v, e - 1 - 63 < -16445 ? 16445 : 64 - e, MPFR_RNDN);
  return mpfr_get_d(d.v, MPFR_RNDN);
}

}  // namespace testing
}  // namespace vorna

#endif
