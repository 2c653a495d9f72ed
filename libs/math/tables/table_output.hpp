// Writing MPFR values as the hex-float long double literals of a table
// header. Shared by the table generators of the elementary routines.
#ifndef VORNA_MATH_TABLES_TABLE_OUTPUT_HPP
#define VORNA_MATH_TABLES_TABLE_OUTPUT_HPP

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorna_tables {

// v rounded once to a 64-bit significand (round to nearest, ties to even),
// written as 0x1.<63 bits>p<e>L; exact, since the literal holds all bits.
inline std::string ld_literal(mpfr_srcptr v) {
  if (mpfr_zero_p(v)) return mpfr_signbit(v) ? "-0.0L" : "0.0L";
  mpfr_t r;
  mpfr_init2(r, 64);
  mpfr_set(r, v, MPFR_RNDN);
  mpz_t m;
  mpz_init(m);
  // r = m * 2^e with m a 64-bit integer (the top bit set for this precision).
  const mpfr_exp_t e = mpfr_get_z_2exp(m, r);
  const bool negative = mpz_sgn(m) < 0;
  mpz_abs(m, m);
  const std::uint64_t bits = mpz_get_ui(m);  // unsigned long is 64 bits here
  std::uint64_t fraction = bits << 1;        // the 63 bits after the leading 1
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fraction));
  std::string d(digits);
  while (!d.empty() && d.back() == '0') d.pop_back();
  const long exponent = static_cast<long>(e) + 63;
  char out[64];
  std::snprintf(out, sizeof out, "%s0x1%s%sp%+ldL", negative ? "-" : "", d.empty() ? "" : ".", d.c_str(),
                exponent);
  mpz_clear(m);
  mpfr_clear(r);
  return out;
}

// A value as a pair hi + lo: hi is v rounded to 64 bits, lo the rest
// rounded to 64 bits, so hi + lo holds v to about 2^-128 relative.
struct pair_text {
  std::string hi, lo;
};
inline pair_text ld_pair(mpfr_srcptr v) {
  mpfr_t hi, lo;
  mpfr_init2(hi, 64);
  mpfr_init2(lo, mpfr_get_prec(v));
  mpfr_set(hi, v, MPFR_RNDN);
  mpfr_sub(lo, v, hi, MPFR_RNDN);  // exact: lo has the precision of v
  pair_text p{ld_literal(hi), ld_literal(lo)};
  mpfr_clear(hi);
  mpfr_clear(lo);
  return p;
}

}  // namespace vorna_tables

#endif
