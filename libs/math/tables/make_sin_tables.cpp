// Generates include/vorna/math/elementary/sin_tables.hpp, the constants of
// the long double sine on [0, pi/2] and of its argument reduction:
//
//   c++ -O2 make_sin_tables.cpp -lmpfr -lgmp -o make_sin_tables
//   ./make_sin_tables > ../../../include/vorna/math/elementary/sin_tables.hpp
//
// Every value is computed with 512-bit MPFR arithmetic and rounded once to
// a 64-bit significand; the program measures and writes the error of each
// table into the header's comments.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "table_output.hpp"

namespace {

using vorna_tables::d_literal;
using vorna_tables::halves_and_rest;
using vorna_tables::ld_literal;
using vorna_tables::ld_pair;
using vorna_tables::log2_of;
using vorna_tables::mp;
using vorna_tables::pair_error;

constexpr int divisions = 64;   // points a_j = j pi/64
constexpr int last_point = 32;  // a_32 = pi/2
constexpr int step_bits = 58;   // of pi/64's leading part
constexpr int sin_terms = 4;    // r^3 .. r^9
constexpr int cos_terms = 4;    // r^2 .. r^8
// The bits of 2/pi for the reduction of large arguments: two words of zeros
// (the bits of weight 2^1 .. 2^128, so that a window may start before the
// binary point), then bits 2^-1 .. 2^-(64 (words - 2)). A window of 256 bits
// from bit 2^-(e - 1) on, up to 2^-(e + 254), serves x = m 2^e, m a 64-bit
// integer, e <= 16320.
constexpr int leading_zero_words = 2;
constexpr int inverse_words = 261;

}  // namespace

int main() {
  mp pi, t;
  mpfr_const_pi(pi, MPFR_RNDN);

  // Each point holds its values as doubles: the x87 unit multiplies and
  // adds a double straight from memory, which is much cheaper than loading
  // an 80-bit value.
  double value_error = -1e9;
  std::string rows;
  for (int j = 0; j <= last_point; ++j) {
    mp s, c;
    // sin and cos of j pi/64 itself (not of a rounded a_j): cos(pi/2) is 0.
    mp jj;
    mpfr_set_si(jj, j, MPFR_RNDN);
    mpfr_sinu(s, jj, 2 * divisions, MPFR_RNDN);
    mpfr_cosu(c, jj, 2 * divisions, MPFR_RNDN);
    for (double e : {pair_error(s, 53), pair_error(c, 53)})
      if (e > value_error) value_error = e;
    rows += "    {" + halves_and_rest(s) + ",\n     " + halves_and_rest(c) + "},\n";
  }

  // The step pi/64 = step_hi + step_lo: step_hi to step_bits bits, so that
  // j step_hi is exact for every j <= 32 (at most 6 bits), step_lo the
  // rest rounded to 64 bits.
  mp step, step_hi(step_bits), step_rest, step_lo(64);
  mpfr_div_ui(step, pi, divisions, MPFR_RNDN);
  mpfr_set(step_hi, step, MPFR_RNDN);
  mpfr_sub(step_rest, step, step_hi, MPFR_RNDN);
  mpfr_set(step_lo, step_rest, MPFR_RNDN);
  mpfr_sub(step_rest, step_rest, step_lo, MPFR_RNDN);
  mpfr_div(step_rest, step_rest, step, MPFR_RNDN);
  const double step_error = log2_of(step_rest);
  mp step_lo_abs;
  mpfr_abs(step_lo_abs, step_lo, MPFR_RNDN);
  const double step_lo_size = log2_of(step_lo_abs);

  // Taylor coefficients: s[i] = (-1)^(i+1)/(2i+3)!, c[i] =
  // (-1)^(i+1)/(2i+2)!; -1/6 rounded to 64 bits, the others (whose terms
  // are below r^4/24 < 2^-26 against the result) to doubles.
  mp sc[sin_terms], cc[cos_terms];
  for (int i = 0; i < sin_terms; ++i) {
    mpfr_fac_ui(t, 2 * i + 3, MPFR_RNDN);
    mpfr_si_div(t, i % 2 == 0 ? -1 : 1, t, MPFR_RNDN);
    mpfr_set_prec(sc[i], i == 0 ? 64 : 53);
    mpfr_set(sc[i], t, MPFR_RNDN);
  }
  for (int i = 0; i < cos_terms; ++i) {
    mpfr_fac_ui(t, 2 * i + 2, MPFR_RNDN);
    mpfr_si_div(t, i % 2 == 0 ? -1 : 1, t, MPFR_RNDN);
    mpfr_set_prec(cc[i], 53);
    mpfr_set(cc[i], t, MPFR_RNDN);
  }
  // Their errors on |r| <= (pi/128)(1 + 2^-50), on 20001 points: the sine
  // part r + r^3 S(r^2) against sin r, relative; the cosine part
  // r^2 C(r^2) against cos r - 1, absolute.
  mp rmax;
  mpfr_div_ui(rmax, pi, 2 * divisions, MPFR_RNDN);
  mpfr_mul_d(rmax, rmax, 1.0 + 0x1p-50, MPFR_RNDN);
  double sin_error = -1e9, cos_error = -1e9;
  constexpr int samples = 20000;
  for (int i = 0; i <= samples; ++i) {
    if (2 * i == samples) continue;
    mp r, r2, p, e;
    mpfr_mul_si(r, rmax, 2 * i - samples, MPFR_RNDN);
    mpfr_div_ui(r, r, samples, MPFR_RNDN);
    mpfr_sqr(r2, r, MPFR_RNDN);
    mpfr_set(p, sc[sin_terms - 1], MPFR_RNDN);
    for (int k = sin_terms - 2; k >= 0; --k) {
      mpfr_mul(p, p, r2, MPFR_RNDN);
      mpfr_add(p, p, sc[k], MPFR_RNDN);
    }
    mpfr_mul(p, p, r2, MPFR_RNDN);
    mpfr_mul(p, p, r, MPFR_RNDN);
    mpfr_add(p, p, r, MPFR_RNDN);
    mpfr_sin(e, r, MPFR_RNDN);
    mpfr_sub(p, p, e, MPFR_RNDN);
    mpfr_div(p, p, e, MPFR_RNDN);
    double err = log2_of(p);
    if (err > sin_error) sin_error = err;
    mpfr_set(p, cc[cos_terms - 1], MPFR_RNDN);
    for (int k = cos_terms - 2; k >= 0; --k) {
      mpfr_mul(p, p, r2, MPFR_RNDN);
      mpfr_add(p, p, cc[k], MPFR_RNDN);
    }
    mpfr_mul(p, p, r2, MPFR_RNDN);
    mpfr_cos(e, r, MPFR_RNDN);
    mpfr_sub_ui(e, e, 1, MPFR_RNDN);
    mpfr_sub(p, p, e, MPFR_RNDN);
    err = log2_of(p);
    if (err > cos_error) cos_error = err;
  }

  mp inv;
  mpfr_ui_div(inv, divisions, pi, MPFR_RNDN);
  mp half_pi;
  mpfr_div_2ui(half_pi, pi, 1, MPFR_RNDN);
  const auto hp = ld_pair(half_pi);
  double half_pi_error = pair_error(half_pi);

  // 2/pi to 64 (inverse_words - leading_zero_words) bits, truncated.
  const int bits = 64 * (inverse_words - leading_zero_words);
  mp two_over_pi(bits + 64), scaled(bits + 64);
  mpfr_const_pi(two_over_pi, MPFR_RNDN);
  mpfr_ui_div(two_over_pi, 2, two_over_pi, MPFR_RNDN);
  mpfr_mul_2ui(scaled, two_over_pi, bits, MPFR_RNDN);
  mpz_t z, word;
  mpz_init(z);
  mpz_init(word);
  mpfr_get_z(z, scaled, MPFR_RNDZ);
  std::string words;
  for (int w = 0; w < inverse_words; ++w) {
    std::uint64_t v = 0;
    if (w >= leading_zero_words) {
      mpz_fdiv_q_2exp(word, z, 64 * (inverse_words - 1 - w));
      mpz_fdiv_r_2exp(word, word, 64);
      v = mpz_get_ui(word);
    }
    char b[32];
    std::snprintf(b, sizeof b, "0x%016llxu,", static_cast<unsigned long long>(v));
    words += (w % 3 == 0 ? "\n    " : " ") + std::string(b);
  }
  mpz_clear(word);
  mpz_clear(z);

  std::printf(
      "// Generated by libs/math/tables/make_sin_tables.cpp (MPFR, 512-bit working\n"
      "// precision, each value rounded once to a 64-bit significand). Do not edit.\n"
      "//\n"
      "// The constants of sin(a_j + r) = sin a_j cos r + cos a_j sin r, with\n"
      "// a_j = j pi/%d, for the long double sine on [0, pi/2], and of the\n"
      "// reduction of larger arguments by multiples of pi/2.\n"
      "#ifndef VORNA_MATH_ELEMENTARY_SIN_TABLES_HPP\n"
      "#define VORNA_MATH_ELEMENTARY_SIN_TABLES_HPP\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace elementary {\n"
      "namespace sin_tables {\n"
      "\n",
      divisions);
  std::printf("// %d/pi rounded to a double: it only picks the nearest point.\n", divisions);
  std::printf("constexpr double divisions_over_pi = %s;\n\n", d_literal(inv).c_str());
  std::printf("// pi/2 = half_pi_hi + half_pi_lo within 2^%.1f relative.\n", half_pi_error);
  std::printf("constexpr long double half_pi_hi = %s;\n", hp.hi.c_str());
  std::printf("constexpr long double half_pi_lo = %s;\n\n", hp.lo.c_str());
  std::printf(
      "// The binary expansion of 2/pi, truncated after bit 2^-%d, as 64-bit words\n"
      "// from the most significant on, after %d words of zeros (the bits of weight\n"
      "// 2^%d down to 2^1): bit b of the stream (b = 0 the top bit of word 0) has\n"
      "// weight 2^(%d - b).\n",
      bits, leading_zero_words, 64 * leading_zero_words, 64 * leading_zero_words - 1);
  std::printf("constexpr int two_over_pi_lead = %d;\n", 64 * leading_zero_words - 1);
  std::printf("constexpr unsigned long long two_over_pi_bits[%d] = {%s\n};\n\n", inverse_words,
              words.c_str());
  std::printf(
      "// r + r^3 (s0 + r^2 s[0] + r^4 s[1] + r^6 s[2]) is sin r within 2^%.1f\n"
      "// relative, and r^2 (c[0] + r^2 c[1] + ...) is cos r - 1 within 2^%.1f\n"
      "// absolute, on |r| <= pi/128 (Taylor coefficients, s0 rounded to 64 bits,\n"
      "// the others to doubles; measured on %d points).\n",
      sin_error, cos_error, samples);
  std::printf("constexpr long double sin_s0 = %s;\n", ld_literal(sc[0]).c_str());
  std::printf("constexpr double sin_taylor[%d] = {\n", sin_terms - 1);
  for (int i = 1; i < sin_terms; ++i) std::printf("    %s,\n", d_literal(sc[i]).c_str());
  std::printf("};\nconstexpr double cos_taylor[%d] = {\n", cos_terms);
  for (int i = 0; i < cos_terms; ++i) std::printf("    %s,\n", d_literal(cc[i]).c_str());
  std::printf("};\n\n");
  std::printf(
      "// pi/%d = step_hi + step_lo within 2^%.1f relative: step_hi has %d bits,\n"
      "// so that j step_hi is exact for j <= %d, and |step_lo| is 2^%.1f.\n",
      divisions, step_error, step_bits, last_point, step_lo_size);
  std::printf("constexpr long double step_hi = %s;\n", ld_literal(step_hi).c_str());
  std::printf("constexpr long double step_lo = %s;\n\n", ld_literal(step_lo).c_str());
  std::printf(
      "// For j = 0 .. %d: sin a_j and cos a_j, a_j = j pi/%d, each as three\n"
      "// doubles: the value rounded to 64 bits is hi32 + lo32 exactly, two halves\n"
      "// of at most 32 bits, and lo is the rest rounded. The sums are within\n"
      "// 2^%.1f relative. Doubles, since the x87 unit takes them straight from\n"
      "// memory, and halves, so that cos_hi32 times 32 bits of r is exact.\n",
      last_point, divisions, value_error);
  std::printf(
      "struct point {\n"
      "  double sin_hi32, sin_lo32, sin_lo;\n"
      "  double cos_hi32, cos_lo32, cos_lo;\n"
      "};\n"
      "constexpr point points[%d] = {\n%s};\n\n",
      last_point + 1, rows.c_str());
  vorna_tables::print_header_end("sin_tables");
  return 0;
}
