// Generates include/vorna/math/elementary/sin_tables.hpp, the constants of
// the long double sine on [0, pi/2] and of its argument reduction:
//
//   c++ -O2 make_sin_tables.cpp -lmpfr -lgmp -o make_sin_tables
//   ./make_sin_tables > ../../../include/vorna/math/elementary/sin_tables.hpp
//
// Every value is computed with 512-bit MPFR arithmetic and rounded once;
// the program measures and writes the error of each table into the
// header's comments.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "table_output.hpp"

namespace {

using vorna_tables::d_literal;
using vorna_tables::hex64;
using vorna_tables::ld_literal;
using vorna_tables::ld_pair;
using vorna_tables::log2_of;
using vorna_tables::mp;
using vorna_tables::pair_error;
using vorna_tables::scaled_integer;

constexpr int divisions = 512;   // points near j pi/512
constexpr int last_point = 260;  // beyond 1.59375, the direct range's end
constexpr int unit_bits = 126;   // sin and cos in units of 2^-126
// The bits of 2/pi for the reduction of large arguments: two words of zeros
// (the bits of weight 2^1 .. 2^128, so that a window may start before the
// binary point), then bits 2^-1 .. 2^-(64 (words - 2)). A window of 256 bits
// from bit 2^-(e - 1) on, up to 2^-(e + 254), serves x = m 2^e, m a 64-bit
// integer, e <= 16320.
constexpr int leading_zero_words = 2;
constexpr int inverse_words = 261;

// v 2^unit_bits rounded to an integer W, written as hi, lo with
// W = hi 2^64 + lo, lo in [-2^63, 2^63) (both as 64-bit patterns); the
// rounding error of W, in units, is raised into `error`.
std::string signed_words(mpfr_ptr v, double& error) {
  mp scaled, rounded, diff;
  mpfr_mul_2ui(scaled, v, unit_bits, MPFR_RNDN);
  mpfr_rint(rounded, scaled, MPFR_RNDN);
  mpfr_sub(diff, rounded, scaled, MPFR_RNDN);
  const double e = log2_of(diff) - unit_bits;
  if (e > error) error = e;
  const __int128 w = scaled_integer(v, unit_bits);
  // hi = floor((W + 2^63) / 2^64), lo = W - hi 2^64.
  const __int128 hi = (w + (static_cast<__int128>(1) << 63)) >> 64;
  const __int128 lo = w - hi * (static_cast<__int128>(1) << 64);
  return hex64(static_cast<std::uint64_t>(hi), "u") + ", " +
         hex64(static_cast<std::uint64_t>(lo), "u");
}

}  // namespace

int main() {
  mp pi, t;
  mpfr_const_pi(pi, MPFR_RNDN);

  // The points: a_j = j P 2^-63, P = round(pi/512 2^63), so that x - a_j
  // is exact in the fixed point and a_j needs no table; sin a_j and cos a_j
  // of that a_j.
  mp step;
  mpfr_div_ui(step, pi, divisions, MPFR_RNDN);
  mpfr_mul_2ui(step, step, 63, MPFR_RNDN);
  mpfr_rint(step, step, MPFR_RNDN);
  const std::uint64_t step_units = mpfr_get_ui(step, MPFR_RNDN);
  double value_error = -1e9, point_shift = -1e9;
  std::string rows;
  for (int j = 0; j <= last_point; ++j) {
    mp a, s, c, exact;
    mpfr_mul_ui(exact, pi, j, MPFR_RNDN);
    mpfr_div_ui(exact, exact, divisions, MPFR_RNDN);
    mpfr_mul_ui(a, step, j, MPFR_RNDN);
    mpfr_div_2ui(a, a, 63, MPFR_RNDN);
    mpfr_sub(t, a, exact, MPFR_RNDN);
    const double shift = log2_of(t);
    if (shift > point_shift) point_shift = shift;
    mpfr_sin(s, a, MPFR_RNDN);
    mpfr_cos(c, a, MPFR_RNDN);
    rows += "    {" + signed_words(s, value_error) + ", " + signed_words(c, value_error) + "},\n";
  }

  // 512/pi times 2^24, rounded: it only picks the nearest point.
  mp k;
  mpfr_ui_div(k, divisions, pi, MPFR_RNDN);
  mpfr_mul_2ui(k, k, 24, MPFR_RNDN);
  mpfr_rint(k, k, MPFR_RNDN);
  const std::uint64_t k_units = mpfr_get_ui(k, MPFR_RNDN);

  // The largest |r| = |x - a_j| with j the nearest point (an argument
  // within 2^-21 of a midpoint may take either neighbour, and a_j lies within
  // 2^-55 of j pi/512), and the first
  // Taylor terms the fixed-point kernel leaves out there: r^8/8! of
  // cos r - 1 and r^9/9! of sin r - r.
  mp rmax, term;
  mpfr_div_ui(rmax, pi, 2 * divisions, MPFR_RNDN);
  mpfr_mul_d(rmax, rmax, 1.0 + 0x1p-21, MPFR_RNDN);
  mpfr_add_d(rmax, rmax, 0x1p-55, MPFR_RNDN);
  mpfr_pow_ui(term, rmax, 8, MPFR_RNDN);
  mpfr_fac_ui(t, 8, MPFR_RNDN);
  mpfr_div(term, term, t, MPFR_RNDN);
  const double cos_left = log2_of(term);
  mpfr_pow_ui(term, rmax, 9, MPFR_RNDN);
  mpfr_fac_ui(t, 9, MPFR_RNDN);
  mpfr_div(term, term, t, MPFR_RNDN);
  const double sin_left = log2_of(term);

  // The series below 2^-9: x + x^3 (s1 + x^2 s2 + x^4 s3), Taylor
  // coefficients, s1 = -1/6 rounded to 64 bits, s2 and s3 to doubles; the
  // term left out, x^9/9!, relative to x at 2^-9.
  mp s1(64), s2(53), s3(53);
  mpfr_set_si(t, -1, MPFR_RNDN);
  mpfr_div_ui(s1, t, 6, MPFR_RNDN);
  mpfr_set_si(t, 1, MPFR_RNDN);
  mpfr_div_ui(s2, t, 120, MPFR_RNDN);
  mpfr_set_si(t, -1, MPFR_RNDN);
  mpfr_div_ui(s3, t, 5040, MPFR_RNDN);
  mpfr_set_ui_2exp(term, 1, -72, MPFR_RNDN);
  mpfr_fac_ui(t, 9, MPFR_RNDN);
  mpfr_div(term, term, t, MPFR_RNDN);
  const double series_left = log2_of(term);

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
      "// precision, each value rounded once). Do not edit.\n"
      "//\n"
      "// The constants of sin(a_j + r) = sin a_j cos r + cos a_j sin r, with\n"
      "// a_j next to j pi/%d, for the long double sine on [0, pi/2] in fixed\n"
      "// point; of its series for small arguments; and of the reduction of\n"
      "// larger arguments by multiples of pi/2.\n"
      "#ifndef VORNA_MATH_ELEMENTARY_SIN_TABLES_HPP\n"
      "#define VORNA_MATH_ELEMENTARY_SIN_TABLES_HPP\n"
      "\n"
      "#include <cstdint>\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace elementary {\n"
      "namespace sin_tables {\n"
      "\n",
      divisions);
  std::printf(
      "// %d/pi times 2^24, rounded to an integer: j = round(x %d/pi) is x 2^31\n"
      "// (truncated) times it, plus 2^54, shifted right by 55. It only picks the\n"
      "// nearest point.\n",
      divisions, divisions);
  std::printf("constexpr std::uint64_t divisions_over_pi_units = %s;\n\n",
              hex64(k_units, "u").c_str());
  std::printf(
      "// With j the point nearest x, |r| = |x - a_j| <= 2^%.3f; there the terms\n"
      "// after r^6 of cos r - 1 and after r^7 of sin r - r, which the kernel\n"
      "// leaves out, are below 2^%.1f and 2^%.1f.\n",
      log2_of(rmax), cos_left, sin_left);
  std::printf(
      "// The points a_j = j step_units 2^-63, step_units = round(pi/%d 2^63):\n"
      "// within 2^%.1f of j pi/%d for j <= %d.\n",
      divisions, point_shift, divisions, last_point);
  std::printf("constexpr std::uint64_t step_units = %s;\n\n", hex64(step_units, "u").c_str());
  std::printf(
      "// For j = 0 .. %d: sin a_j and cos a_j in units of 2^-%d, rounded to\n"
      "// integers (within 2^%.1f): hi 2^64 + lo, lo in [-2^63, 2^63), both held\n"
      "// as 64-bit patterns.\n",
      last_point, unit_bits, value_error);
  std::printf(
      "struct point {\n"
      "  std::uint64_t sin_hi, sin_lo;\n"
      "  std::uint64_t cos_hi, cos_lo;\n"
      "};\n"
      "constexpr point points[%d] = {\n%s};\n\n",
      last_point + 1, rows.c_str());
  std::printf(
      "// x + x^3 (s1 + x^2 s2 + x^4 s3) for 2^-32 <= x < 2^-9: Taylor coefficients,\n"
      "// s1 rounded to 64 bits, s2 and s3 to doubles; the term left out, x^9/9!,\n"
      "// is below 2^%.1f x.\n",
      series_left);
  std::printf("constexpr long double series_s1 = %s;\n", ld_literal(s1).c_str());
  std::printf("constexpr double series_s2 = %s;\n", d_literal(s2).c_str());
  std::printf("constexpr double series_s3 = %s;\n\n", d_literal(s3).c_str());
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
  vorna_tables::print_header_end("sin_tables");
  return 0;
}
