// Generates include/vorna/math/special_functions/lgammal_tables.hpp, the
// pieces of the long double log-gamma kernel between 1/2 and 15:
//
//   c++ -O2 make_lgammal_tables.cpp -lmpfr -lgmp -o make_lgammal_tables
//   ./make_lgammal_tables > ../../../include/vorna/math/special_functions/lgammal_tables.hpp
//
// On 1/2 <= x < 3, ln Gamma(x) = (x - s) Q(x), with s the zero of
// ln Gamma nearer x: s = 1 below 3/2 and s = 2 from 3/2 on. The factor
// x - s is exact in long double there, it carries the zero, and Q has no
// zero on the piece (the other zero is at least 1/2 away). On 3 <= x < 15,
// where ln Gamma is at least ln 2, Q is ln Gamma itself (s is written as
// 0 there and no factor is taken). Q is analytic on the whole range (its
// nearest singularity is the logarithmic one of ln Gamma at 0), so short
// polynomials in t = x - centre hold it on short pieces: each binade
// ([1/2, 1), [1, 2), ..., [8, 16) up to 15) is cut into 2^key_bits pieces
// of equal width, the long doubles that share their exponent and the top
// key_bits bits after the leading one, so that the piece is read off the
// bits and each piece's width is the same fraction of its distance from 0.
//
// Each Q is interpolated at the Chebyshev points of its piece, at 512 bits,
// and written in powers of t. The coefficients are rounded for an
// evaluation on the x87 unit in long double: c[0] as a double and the rest
// of it as another (about 106 bits, so that the polynomial's value keeps
// more than the 64 bits of one long double until its last addition), c[1]
// and c[2] rounded to 64 bits and held as two doubles whose sum is exactly
// that long double (doubles load in one fast operation, ten-byte values
// do not), and the higher ones as doubles. The error quoted for each piece
// is the largest relative error of the polynomial with these rounded
// coefficients, computed at 512 bits, on 1024 + 1 equally spaced points of
// the piece. The generator also bounds, on every
// piece, the terms after c[0] (the sum of |c[i]| (width/2)^i) against
// |c[0]|, the bound the kernel's error analysis takes.
#include <mpfr.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "polynomial_fit.hpp"
#include "table_output.hpp"

namespace {

using vorna_tables::d_literal;
using vorna_tables::log2_of;
using vorna_tables::mp;

constexpr int key_bits = 5;
constexpr int degree = 9;
constexpr int measure_points = 1024;
// The binades 2^-1 ... 2^3, cut at 15, where the kernel's Stirling form
// begins: 4 binades of 2^key_bits pieces and 28 pieces of [8, 15).
constexpr int first_exponent = -1;
constexpr int last_exponent = 3;
constexpr double end = 15;
constexpr int piece_count = (4 << key_bits) + 28;

// Q(x) = ln Gamma(x) / (x - s) and its limit at the zero s, the digamma
// function there: psi(1) = -euler, psi(2) = 1 - euler; for s = 0,
// ln Gamma(x) itself.
void quotient(mpfr_ptr y, mpfr_ptr x, long s) {
  if (s == 0) {
    int sign;
    mpfr_lgamma(y, &sign, x, MPFR_RNDN);
    return;
  }
  if (mpfr_cmp_si(x, s) == 0) {
    mpfr_const_euler(y, MPFR_RNDN);
    mpfr_neg(y, y, MPFR_RNDN);
    if (s == 2) mpfr_add_ui(y, y, 1, MPFR_RNDN);
    return;
  }
  mp a;
  int sign;
  mpfr_lgamma(y, &sign, x, MPFR_RNDN);
  mpfr_sub_si(a, x, s, MPFR_RNDN);
  mpfr_div(y, y, a, MPFR_RNDN);
}

// The fit of Q on [lo, hi] (vorna_tables::chebyshev_coefficients, about
// the midpoint), its coefficients rounded as the table holds them (their
// literals), the log2 of its largest relative error with them and of the
// bound on the terms after c[0].
std::vector<std::string> fit(mpfr_ptr lo, mpfr_ptr hi, long s, double& error_log2,
                             double& tail_log2) {
  const int n = degree + 1;
  const vorna_tables::mp_function f = [s](mpfr_ptr y, mpfr_ptr x) { quotient(y, x, s); };
  mp centre, half, x;
  mpfr_add(centre, lo, hi, MPFR_RNDN);
  mpfr_div_2ui(centre, centre, 1, MPFR_RNDN);
  mpfr_sub(half, hi, lo, MPFR_RNDN);
  mpfr_div_2ui(half, half, 1, MPFR_RNDN);
  std::vector<mp> in_t = vorna_tables::chebyshev_coefficients(f, lo, hi, centre, degree);
  // The rounded coefficients: c[0] as hi + lo (doubles), c[1] and c[2] as
  // long doubles split exactly into two doubles, the others as doubles.
  std::vector<mp> used(n);
  std::vector<std::string> text;
  {
    mp hi(53), lo(53), rest;
    mpfr_set(hi, in_t[0], MPFR_RNDN);
    mpfr_sub(rest, in_t[0], hi, MPFR_RNDN);
    mpfr_set(lo, rest, MPFR_RNDN);
    mpfr_add(used[0], hi, lo, MPFR_RNDN);
    text.push_back(d_literal(hi));
    text.push_back(d_literal(lo));
  }
  for (int i = 1; i <= 2; ++i) {
    mp ld(64), hi(53), lo(53);
    mpfr_set(ld, in_t[i], MPFR_RNDN);
    mpfr_set(hi, ld, MPFR_RNDN);
    mpfr_sub(lo, ld, hi, MPFR_RNDN);  // exact: at most 11 bits
    mpfr_set(used[i], ld, MPFR_RNDN);
    text.push_back(d_literal(hi));
    text.push_back(d_literal(lo));
  }
  for (int i = 3; i < n; ++i) {
    mp d(53);
    mpfr_set(d, in_t[i], MPFR_RNDN);
    mpfr_set(used[i], d, MPFR_RNDN);
    text.push_back(d_literal(d));
  }
  // sum |c[i]| half^i for i >= 1, against |c[0]|.
  {
    mp sum, term, power;
    mpfr_set_zero(sum, 1);
    mpfr_set_ui(power, 1, MPFR_RNDN);
    for (int i = 1; i < n; ++i) {
      mpfr_mul(power, power, half, MPFR_RNDN);
      mpfr_abs(term, used[i], MPFR_RNDN);
      mpfr_mul(term, term, power, MPFR_RNDN);
      mpfr_add(sum, sum, term, MPFR_RNDN);
    }
    mpfr_div(sum, sum, used[0], MPFR_RNDN);
    tail_log2 = log2_of(sum);
  }
  // The error of the rounded polynomial on equally spaced points.
  error_log2 = -1e9;
  mp t, p, y, e;
  for (int k = 0; k <= measure_points; ++k) {
    mpfr_sub(x, hi, lo, MPFR_RNDN);
    mpfr_mul_ui(x, x, k, MPFR_RNDN);
    mpfr_div_ui(x, x, measure_points, MPFR_RNDN);
    mpfr_add(x, x, lo, MPFR_RNDN);
    mpfr_sub(t, x, centre, MPFR_RNDN);
    mpfr_set(p, used[n - 1], MPFR_RNDN);
    for (int i = n - 2; i >= 0; --i) {
      mpfr_mul(p, p, t, MPFR_RNDN);
      mpfr_add(p, p, used[i], MPFR_RNDN);
    }
    f(y, x);
    mpfr_sub(e, p, y, MPFR_RNDN);
    mpfr_div(e, e, y, MPFR_RNDN);
    error_log2 = std::max(error_log2, log2_of(e));
  }
  return text;
}

}  // namespace

int main() {
  struct row {
    double lo, hi, centre, zero, error, tail;
    std::vector<std::string> text;
  };
  std::vector<row> rows;
  double worst = -1e9, worst_tail = -1e9;
  for (int e = first_exponent; e <= last_exponent; ++e)
    for (int k = 0; k < (1 << key_bits); ++k) {
      // [2^e (1 + k 2^-key_bits), 2^e (1 + (k + 1) 2^-key_bits)).
      mp lo, hi;
      mpfr_set_ui(lo, (1u << key_bits) + k, MPFR_RNDN);
      mpfr_mul_2si(lo, lo, e - key_bits, MPFR_RNDN);
      if (mpfr_cmp_d(lo, end) >= 0) break;
      mpfr_set_ui(hi, (1u << key_bits) + k + 1, MPFR_RNDN);
      mpfr_mul_2si(hi, hi, e - key_bits, MPFR_RNDN);
      const long s = mpfr_cmp_d(lo, 1.5) < 0 ? 1 : mpfr_cmp_ui(lo, 3) < 0 ? 2 : 0;
      row r;
      r.text = fit(lo, hi, s, r.error, r.tail);
      r.lo = mpfr_get_d(lo, MPFR_RNDN);
      r.hi = mpfr_get_d(hi, MPFR_RNDN);
      r.centre = (r.lo + r.hi) / 2;  // exact: one bit more than the ends
      r.zero = static_cast<double>(s);
      if (r.error > worst) worst = r.error;
      if (r.tail > worst_tail) worst_tail = r.tail;
      rows.push_back(r);
    }
  if (static_cast<int>(rows.size()) != piece_count) return 1;
  const int pairs = 3, tail = degree + 1 - pairs;
  std::printf(
      "// Generated by libs/math/tables/make_lgammal_tables.cpp (MPFR, 512-bit working\n"
      "// precision, each value rounded once). Do not edit.\n"
      "//\n"
      "// The pieces of the long double log-gamma kernel on [1/2, 15) (gamma.hpp).\n"
      "#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_LGAMMAL_TABLES_HPP\n"
      "#define VORNA_MATH_SPECIAL_FUNCTIONS_LGAMMAL_TABLES_HPP\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace detail {\n"
      "namespace lgammal_tables {\n"
      "\n"
      "// ln Gamma(x) = (x - zero) Q(x) on 1/2 <= x < 3, zero = 1 below 3/2 and 2\n"
      "// from 3/2 on, and ln Gamma(x) = Q(x) on 3 <= x < 15 (zero written as 0),\n"
      "// in %d pieces: each binade [1/2, 1), [1, 2), ..., [8, 16) (up to 15) cut\n"
      "// into 2^key_bits pieces of equal width, piece\n"
      "// ((exponent + 1) << key_bits) + (the top key_bits bits after the leading\n"
      "// one) for x = 2^exponent (1 + f). On each, Q(x) = c[0] + c[1] t + ... +\n"
      "// c[%d] t^%d, t = x - centre, within 2^%.1f relative on every piece (each\n"
      "// piece's error beside it), with the coefficients as written: c[0] =\n"
      "// c0_hi + c0_lo (two doubles, about 106 bits), c[1] = c1_hi + c1_lo and\n"
      "// c[2] = c2_hi + c2_lo (long doubles, each sum exact in 64 bits), and\n"
      "// c[3] ... c[%d] = tail[0] ... tail[%d] (doubles). On every piece the terms\n"
      "// after c[0] are at most 2^%.1f of |c[0]| (the sum of |c[i]| (width/2)^i).\n"
      "constexpr int key_bits = %d;\n"
      "constexpr int degree = %d;\n"
      "constexpr int piece_count = %d;\n"
      "struct piece {\n"
      "  double centre, zero;\n"
      "  double c0_hi, c0_lo, c1_hi, c1_lo, c2_hi, c2_lo;\n"
      "  double tail[%d];\n"
      "};\n"
      "constexpr piece pieces[%d] = {\n",
      piece_count, degree, degree, worst, degree, tail - 1, worst_tail, key_bits, degree,
      piece_count, tail, piece_count);
  for (const row& r : rows) {
    std::printf("    // [%a, %a): 2^%.1f\n", r.lo, r.hi, r.error);
    std::printf("    {%s, %s,\n", vorna_tables::double_literal(r.centre).c_str(),
                vorna_tables::double_literal(r.zero).c_str());
    for (int i = 0; i < 2 * pairs; i += 2)
      std::printf("     %s, %s,\n", r.text[i].c_str(), r.text[i + 1].c_str());
    std::printf("     {\n");
    for (int i = 2 * pairs; i < static_cast<int>(r.text.size()); ++i)
      std::printf("         %s,\n", r.text[i].c_str());
    std::printf("     }},\n");
  }
  std::printf("};\n\n");
  vorna_tables::print_special_header_end("lgammal_tables");
  return 0;
}
