// Writing MPFR values as the hex-float long double literals of a table
// header. Shared by the table generators of the elementary routines.
#ifndef VORNA_MATH_TABLES_TABLE_OUTPUT_HPP
#define VORNA_MATH_TABLES_TABLE_OUTPUT_HPP

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorna_tables {

// The generators' working precision: every table value is computed at it
// and rounded once.
constexpr mpfr_prec_t work_precision = 512;

// An MPFR number that frees itself, at the working precision by default.
struct mp {
  mpfr_t v;
  explicit mp(mpfr_prec_t p = work_precision) { mpfr_init2(v, p); }
  ~mp() { mpfr_clear(v); }
  mp(const mp&) = delete;
  mp& operator=(const mp&) = delete;
  operator mpfr_ptr() { return v; }
};

// log2 |v|, for quoting errors; -1e9 for 0.
inline double log2_of(mpfr_ptr v) {
  mp a;
  mpfr_abs(a, v, MPFR_RNDN);
  if (mpfr_zero_p(a)) return -1e9;
  mpfr_log2(a, a, MPFR_RNDN);
  return mpfr_get_d(a, MPFR_RNDN);
}

// v rounded once to `bits` significant bits (round to nearest, ties to
// even), written as 0x1.<bits - 1 bits>p<e> with the suffix; exact, since
// the literal holds all bits.
inline std::string hex_literal(mpfr_srcptr v, mpfr_prec_t bits, const char* suffix) {
  if (mpfr_zero_p(v)) return std::string(mpfr_signbit(v) ? "-0.0" : "0.0") + suffix;
  mpfr_t r;
  mpfr_init2(r, bits);
  mpfr_set(r, v, MPFR_RNDN);
  mpz_t m;
  mpz_init(m);
  // r = m * 2^e with m an integer of `bits` bits (the top bit set).
  const mpfr_exp_t e = mpfr_get_z_2exp(m, r);
  const bool negative = mpz_sgn(m) < 0;
  mpz_abs(m, m);
  const std::uint64_t significand = mpz_get_ui(m);  // unsigned long is 64 bits here
  const std::uint64_t fraction = significand
                                 << (65 - bits);  // the bits after the leading 1, left-aligned
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fraction));
  std::string d(digits);
  while (!d.empty() && d.back() == '0') d.pop_back();
  const long exponent = static_cast<long>(e) + static_cast<long>(bits) - 1;
  char out[64];
  std::snprintf(out, sizeof out, "%s0x1%s%sp%+ld%s", negative ? "-" : "", d.empty() ? "" : ".",
                d.c_str(), exponent, suffix);
  mpz_clear(m);
  mpfr_clear(r);
  return out;
}

// v rounded once to a 64-bit significand, as a long double literal.
inline std::string ld_literal(mpfr_srcptr v) { return hex_literal(v, 64, "L"); }

// v rounded once to a double.
inline std::string d_literal(mpfr_srcptr v) { return hex_literal(v, 53, ""); }

// v as three doubles, written "hi32, lo32, rest": v rounded to 64 bits is
// the exact sum of the first two, each of at most 32 significant bits; the
// third is the rest, rounded.
inline std::string halves_and_rest(mpfr_ptr v) {
  mp v64(64), h32(32), l32(64), rest;
  mpfr_set(v64, v, MPFR_RNDN);
  mpfr_set(h32, v64, MPFR_RNDN);
  mpfr_sub(l32, v64, h32, MPFR_RNDN);  // exact, at most 32 bits
  mpfr_sub(rest, v, v64, MPFR_RNDN);
  return d_literal(h32) + ", " + d_literal(l32) + ", " + d_literal(rest);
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

// log2 of the relative error of the pair hi + lo against v, hi rounded to
// 64 bits and lo, the rest, to lo_bits (64 for ld_pair); -1e9 for 0.
inline double pair_error(mpfr_ptr v, mpfr_prec_t lo_bits = 64) {
  if (mpfr_zero_p(v)) return -1e9;
  mp h(64), l(lo_bits), s;
  mpfr_set(h, v, MPFR_RNDN);
  mpfr_sub(s, v, h, MPFR_RNDN);
  mpfr_set(l, s, MPFR_RNDN);
  mpfr_add(s, h, l, MPFR_RNDN);
  mpfr_sub(s, s, v, MPFR_RNDN);
  mpfr_div(s, s, v, MPFR_RNDN);
  return log2_of(s);
}

// The end of a generated header: the table's own namespace, the library's
// three around it, and the include guard.
inline void print_header_end(const char* table_namespace) {
  std::printf(
      "}  // namespace %s\n"
      "}  // namespace elementary\n"
      "}  // namespace math\n"
      "}  // namespace vorna\n"
      "\n"
      "#endif\n",
      table_namespace);
}

// 0x followed by the 16 hex digits of v, and the suffix (e.g. "u").
inline std::string hex64(std::uint64_t v, const char* suffix = "") {
  char b[40];
  std::snprintf(b, sizeof b, "0x%016llx%s", static_cast<unsigned long long>(v), suffix);
  return b;
}

// v 2^scale rounded to the nearest integer, as a signed 128-bit number;
// the generator stops where it does not fit.
inline __int128 scaled_integer(mpfr_ptr v, int scale) {
  mp s;
  mpfr_mul_2si(s, v, scale, MPFR_RNDN);
  mpfr_rint(s, s, MPFR_RNDN);
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, s, MPFR_RNDN);
  const bool negative = mpz_sgn(z) < 0;
  mpz_abs(z, z);
  if (mpz_sizeinbase(z, 2) > 127) {
    std::fprintf(stderr, "a fixed-point value does not fit in 128 bits\n");
    std::exit(1);
  }
  mpz_t part;
  mpz_init(part);
  mpz_fdiv_q_2exp(part, z, 64);
  const unsigned __int128 hi = mpz_get_ui(part);
  mpz_fdiv_r_2exp(part, z, 64);
  const unsigned __int128 lo = mpz_get_ui(part);
  mpz_clear(part);
  mpz_clear(z);
  const __int128 m = static_cast<__int128>((hi << 64) | lo);
  return negative ? -m : m;
}

}  // namespace vorna_tables

#endif
