// Generates include/vorna/math/special_functions/float/lgammaf_tables.hpp,
// the fits and tables of the float log-gamma function:
//
//   c++ -O2 make_lgammaf_tables.cpp -lmpfr -lgmp -o make_lgammaf_tables
//   ./make_lgammaf_tables > ../../../include/vorna/math/special_functions/float/lgammaf_tables.hpp
//
// For x >= 16, ln Gamma(x) = (x - 1/2) ln x - x + ln(2 pi)/2 + S(1/x), and
// the remainder of Stirling's series S(w) = w/12 - w^3/360 + ... is odd:
// S(w) = w T(w^2). T is fitted on 0 <= s <= 1/256 (x >= 16) in powers of s,
// its coefficients rounded to doubles and its error measured with them at
// 512 bits. The constants ln(2 pi)/2 and pi are rounded to 64 bits.
//
// Below 16, ln Gamma(x) = (x - 1) (x - 2) Q(x) on 1/2 <= x < 16, in pieces
// of an eighth of a binade (the floats whose bits share their top 12 bits),
// Q a polynomial in x - centre: Q has no zero and the two factors carry the
// zeros at 1 and 2 exactly, so the fit's relative error is the result's.
// Below 1/2, ln Gamma(x) = x H(x) - ln x, H(x) = ln Gamma(1 + x)/x a
// polynomial in x on [0, 1/2].
//
// The logarithm of a positive float x = 2^k m, 1 <= m < 2: with j the
// nearest integer to 128 (m - 1), i_j is 1/(1 + j/128) rounded to 24 bits,
// so that r = m i_j - 1 is exact (|r| < 2^-7.9), and
// ln x = k ln 2 - ln i_j + ln(1 + r), -ln i_j tabulated as two doubles.
#include <mpfr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "polynomial_fit.hpp"
#include "table_output.hpp"

namespace {

using vorna_tables::chebyshev_fit;
using vorna_tables::double_literal;
using vorna_tables::fit_error;
using vorna_tables::float_of_bits;
using vorna_tables::ld_literal;
using vorna_tables::mp;
using vorna_tables::print_coefficients;

constexpr int degree = 6;
constexpr int measure_points = 2000;
constexpr double s_end = 1.0 / 256;
constexpr int piece_degree = 9;
constexpr int small_degree = 15;
constexpr unsigned first_key = 0x3f0;  // 1/2
constexpr unsigned last_key = 0x417;   // [15, 16)
constexpr int log_points = 128;
constexpr int sine_terms = 11;  // sin(pi r) to r^21

// ln Gamma(x) / ((x - 1)(x - 2)), and its limits at 1 (euler's constant) and
// 2 (1 - euler's constant): ln Gamma(1 + t) = -euler t + ..., ln Gamma(2 + t)
// = (1 - euler) t + ....
void log_gamma_quotient(mpfr_ptr y, mpfr_ptr x) {
  if (mpfr_cmp_ui(x, 1) == 0 || mpfr_cmp_ui(x, 2) == 0) {
    mpfr_const_euler(y, MPFR_RNDN);
    if (mpfr_cmp_ui(x, 2) == 0) mpfr_ui_sub(y, 1, y, MPFR_RNDN);
    return;
  }
  mp a, b;
  int sign;
  mpfr_lgamma(y, &sign, x, MPFR_RNDN);
  mpfr_sub_ui(a, x, 1, MPFR_RNDN);
  mpfr_sub_ui(b, x, 2, MPFR_RNDN);
  mpfr_mul(a, a, b, MPFR_RNDN);
  mpfr_div(y, y, a, MPFR_RNDN);
}

// ln Gamma(1 + x) / x, and -euler at 0.
void shifted_log_gamma(mpfr_ptr y, mpfr_ptr x) {
  if (mpfr_zero_p(x)) {
    mpfr_const_euler(y, MPFR_RNDN);
    mpfr_neg(y, y, MPFR_RNDN);
    return;
  }
  mp a;
  int sign;
  mpfr_add_ui(a, x, 1, MPFR_RNDN);
  mpfr_lgamma(y, &sign, a, MPFR_RNDN);
  mpfr_div(y, y, x, MPFR_RNDN);
}

// T(s) = S(w)/w with w = sqrt(s), and 1/12 at s = 0.
void stirling_remainder(mpfr_ptr y, mpfr_ptr s) {
  if (mpfr_zero_p(s)) {
    mpfr_set_ui(y, 1, MPFR_RNDN);
    mpfr_div_ui(y, y, 12, MPFR_RNDN);
    return;
  }
  mp w, x, l, t;
  mpfr_sqrt(w, s, MPFR_RNDN);
  mpfr_ui_div(x, 1, w, MPFR_RNDN);
  int sign;
  mpfr_lgamma(y, &sign, x, MPFR_RNDN);
  mpfr_log(l, x, MPFR_RNDN);
  mpfr_sub_d(t, x, 0.5, MPFR_RNDN);
  mpfr_mul(l, l, t, MPFR_RNDN);
  mpfr_sub(l, l, x, MPFR_RNDN);
  mpfr_const_pi(t, MPFR_RNDN);
  mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
  mpfr_log(t, t, MPFR_RNDN);
  mpfr_div_2ui(t, t, 1, MPFR_RNDN);
  mpfr_add(l, l, t, MPFR_RNDN);
  mpfr_sub(y, y, l, MPFR_RNDN);
  mpfr_div(y, y, w, MPFR_RNDN);
}

}  // namespace

int main() {
  mp lo, hi, centre, half_log_2pi;
  mpfr_set_zero(lo, 1);
  mpfr_set_d(hi, s_end, MPFR_RNDN);
  mpfr_set_zero(centre, 1);
  const std::vector<double> c = chebyshev_fit(stirling_remainder, lo, hi, centre, degree);
  const double error = fit_error(stirling_remainder, c, lo, hi, centre, measure_points);
  mpfr_const_pi(half_log_2pi, MPFR_RNDN);
  mpfr_mul_2ui(half_log_2pi, half_log_2pi, 1, MPFR_RNDN);
  mpfr_log(half_log_2pi, half_log_2pi, MPFR_RNDN);
  mpfr_div_2ui(half_log_2pi, half_log_2pi, 1, MPFR_RNDN);
  mp pi;
  mpfr_const_pi(pi, MPFR_RNDN);

  // The pieces of Q.
  std::vector<std::vector<double>> pieces;
  std::vector<double> centres, errors;
  double worst = -1e9;
  for (unsigned key = first_key; key <= last_key; ++key) {
    mpfr_set_d(lo, float_of_bits(key << 20), MPFR_RNDN);
    mpfr_set_d(hi, float_of_bits((key + 1) << 20), MPFR_RNDN);
    mpfr_add(centre, lo, hi, MPFR_RNDN);
    mpfr_div_2ui(centre, centre, 1, MPFR_RNDN);  // exact: a float with one more bit
    pieces.push_back(chebyshev_fit(log_gamma_quotient, lo, hi, centre, piece_degree));
    errors.push_back(fit_error(log_gamma_quotient, pieces.back(), lo, hi, centre, measure_points));
    if (errors.back() > worst) worst = errors.back();
    centres.push_back(mpfr_get_d(centre, MPFR_RNDN));
  }
  // H on [0, 1/2] in powers of x.
  mpfr_set_zero(lo, 1);
  mpfr_set_d(hi, 0.5, MPFR_RNDN);
  mpfr_set_zero(centre, 1);
  const std::vector<double> small = chebyshev_fit(shifted_log_gamma, lo, hi, centre, small_degree);
  const double small_error = fit_error(shifted_log_gamma, small, lo, hi, centre, measure_points);
  // The logarithm's table and ln 2 in two parts, the first of 40 bits so
  // that k ln2_hi is exact for |k| < 2^13.
  std::string log_rows;
  for (int j = 0; j <= log_points; ++j) {
    mp c, inv(24), l, l_hi(53), l_lo(53);
    mpfr_set_ui(c, log_points + j, MPFR_RNDN);
    mpfr_div_ui(c, c, log_points, MPFR_RNDN);
    mpfr_ui_div(inv, 1, c, MPFR_RNDN);
    mpfr_log(l, inv, MPFR_RNDN);
    mpfr_neg(l, l, MPFR_RNDN);
    mpfr_set(l_hi, l, MPFR_RNDN);
    mpfr_sub(l, l, l_hi, MPFR_RNDN);
    mpfr_set(l_lo, l, MPFR_RNDN);
    log_rows += "    {" + vorna_tables::d_literal(inv) + ", " + vorna_tables::d_literal(l_hi) +
                ", " + vorna_tables::d_literal(l_lo) + "},\n";
  }
  // sin(pi r) = r (c[0] + c[1] r^2 + ...), c[k] = (-1)^k pi^(2k+1)/(2k+1)!,
  // the Taylor polynomial; the first term left out bounds its error.
  std::vector<double> sine;
  mp term, left_out;
  for (int k = 0; k <= sine_terms; ++k) {
    mpfr_pow_ui(term, pi, 2 * k + 1, MPFR_RNDN);
    mp f;
    mpfr_fac_ui(f, 2 * k + 1, MPFR_RNDN);
    mpfr_div(term, term, f, MPFR_RNDN);
    if (k % 2) mpfr_neg(term, term, MPFR_RNDN);
    if (k < sine_terms) sine.push_back(mpfr_get_d(term, MPFR_RNDN));
  }
  // Relative to sin(pi r) >= 2 r on |r| <= 1/2: |c[n]| 2^-2n / 2.
  mpfr_abs(left_out, term, MPFR_RNDN);
  mpfr_div_2ui(left_out, left_out, 2 * sine_terms + 1, MPFR_RNDN);
  const double sine_error = vorna_tables::log2_of(left_out);
  std::string sine_text;
  for (double v : sine) sine_text += "    " + double_literal(v) + ",\n";
  mp ln2, ln2_hi(40), ln2_lo(53);
  mpfr_const_log2(ln2, MPFR_RNDN);
  mpfr_set(ln2_hi, ln2, MPFR_RNDN);
  mpfr_sub(ln2, ln2, ln2_hi, MPFR_RNDN);
  mpfr_set(ln2_lo, ln2, MPFR_RNDN);
  std::printf(
      "// Generated by libs/math/tables/make_lgammaf_tables.cpp (MPFR, 512-bit working\n"
      "// precision, each value rounded once). Do not edit.\n"
      "//\n"
      "// The constants of the float log-gamma function (float/lgammaf.hpp).\n"
      "#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_TABLES_HPP\n"
      "#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_TABLES_HPP\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace detail {\n"
      "namespace lgammaf_tables {\n"
      "\n"
      "// ln Gamma(x) = (x - 1/2) ln x - x + ln(2 pi)/2 + w T(w^2), w = 1/x, for\n"
      "// x >= 16: T(s) = c[0] + c[1] s + ... + c[%d] s^%d on 0 <= s <= 1/256, within\n"
      "// 2^%.1f relative (the largest error with these rounded coefficients on\n"
      "// %d + 1 equally spaced points).\n"
      "constexpr int degree = %d;\n"
      "constexpr double stirling[%d] = {\n",
      degree, degree, error, measure_points, degree, degree + 1);
  for (double v : c) std::printf("    %s,\n", double_literal(v).c_str());
  std::printf(
      "};\n"
      "// ln(2 pi)/2 and pi, rounded to 64 bits.\n"
      "constexpr long double half_log_2pi = %s;\n"
      "constexpr long double pi = %s;\n"
      "\n",
      ld_literal(half_log_2pi).c_str(), ld_literal(pi).c_str());
  std::printf(
      "// ln Gamma(x) = (x - 1)(x - 2) Q(x) on 1/2 <= x < 16 in %zu pieces: piece k\n"
      "// holds the floats whose bit patterns b have b >> 20 == first_key + k, and\n"
      "// there Q(x) = c[0] + c[1] t + ... with t = x - centre. Within 2^%.1f\n"
      "// relative on every piece (each piece's error beside it).\n"
      "constexpr unsigned first_key = 0x%x;\n"
      "constexpr unsigned last_key = 0x%x;\n"
      "constexpr int piece_degree = %d;\n"
      "struct piece {\n"
      "  double centre;\n"
      "  double c[%d];\n"
      "};\n"
      "constexpr piece pieces[%zu] = {\n",
      pieces.size(), worst, first_key, last_key, piece_degree, piece_degree + 1, pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::printf("    // [%a, %a): 2^%.1f\n", float_of_bits((first_key + k) << 20),
                float_of_bits((first_key + k + 1) << 20), errors[k]);
    std::printf("    {%s,\n     {\n", double_literal(centres[k]).c_str());
    print_coefficients(pieces[k], "         ");
    std::printf("     }},\n");
  }
  std::printf(
      "};\n"
      "\n"
      "// ln Gamma(1 + x)/x = small[0] + small[1] x + ... on 0 <= x <= 1/2: within\n"
      "// 2^%.1f relative.\n"
      "constexpr int small_degree = %d;\n"
      "constexpr double small[%d] = {\n",
      small_error, small_degree, small_degree + 1);
  print_coefficients(small, "    ");
  std::printf(
      "};\n"
      "\n"
      "// The logarithm of a float: for j = 0 .. %d, i_j = 1/(1 + j/%d) rounded to 24\n"
      "// bits, and -ln i_j = hi + lo (hi rounded to a double, lo the rest rounded).\n"
      "struct log_point {\n"
      "  double inverse, hi, lo;\n"
      "};\n"
      "constexpr int log_points = %d;\n"
      "constexpr log_point logs[%d] = {\n%s};\n"
      "// sin(pi r) = r (sine[0] + sine[1] r^2 + ...) on |r| <= 1/2, the Taylor\n"
      "// polynomial to r^%d rounded to doubles: the terms left out are below\n"
      "// 2^%.1f of the sine, relative.\n"
      "constexpr int sine_terms = %d;\n"
      "constexpr double sine[%d] = {\n%s};\n"
      "// ln 2 = ln2_hi + ln2_lo, ln2_hi of 40 bits.\n"
      "constexpr double ln2_hi = %s;\n"
      "constexpr double ln2_lo = %s;\n"
      "\n",
      log_points, log_points, log_points, log_points + 1, log_rows.c_str(), 2 * sine_terms - 1,
      sine_error, sine_terms, sine_terms, sine_text.c_str(),
      vorna_tables::d_literal(ln2_hi).c_str(), vorna_tables::d_literal(ln2_lo).c_str());
  vorna_tables::print_special_header_end("lgammaf_tables");
  return 0;
}
