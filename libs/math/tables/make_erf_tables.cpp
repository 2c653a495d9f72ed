// Generates include/vorna/math/elementary/erf_tables.hpp, the Taylor
// expansions of erf about the multiples of 1/32 in [1/2, 3/2], for the long
// double erf and erfc on that interval, and the polynomial of the long
// double erf below 1/2 (special_functions/erf.hpp):
//
//   c++ -O2 make_erf_tables.cpp -lmpfr -lgmp -o make_erf_tables
//   ./make_erf_tables > ../../../include/vorna/math/elementary/erf_tables.hpp
//
// About each center c = n/32, n = 16 ... 48,
//
//   erf(c + t) = a_0 + a_1 t + ... + a_10 t^10 + O(t^11),  |t| <= 1/64,
//
// with a_k = erf^(k)(c) / k!: a_0 = erf(c), and for k >= 1
// erf^(k)(c) = 2/sqrt(pi) (-1)^(k-1) H_(k-1)(c) e^(-c^2), H the Hermite
// polynomials (H_0 = 1, H_1 = 2x, H_(n+1) = 2x H_n - 2n H_(n-1)). a_0 and a_1
// are written as pairs hi + lo (64 bits each), a_2 ... a_10 as doubles: the
// terms from t^2 on are below 2^-12 of the value, so a double's rounding
// there is below 2^-65 of it. erfc(c + t) = erfc(c) - a_1 t - a_2 t^2 - ...
// uses the same coefficients with erfc(c) as a pair; erfc falls to 0.034 at
// 3/2, where those terms weigh up to 28 times more relative to the value,
// so a_2 is also written to 64 bits for it (a double's rounding of a_2 t^2
// would be 2^-63.6 of erfc there).
//
// Below 1/2, erf(z) = z (9/8 + W(z^2)), W a polynomial of degree 11 that
// interpolates w(s) = erf(sqrt(s))/sqrt(s) - 9/8 at the Chebyshev points
// of s in [0, 1/4] (erf is odd, so erf(z)/z is a function of z^2; 9/8 is
// split off so that z 9/8 = z + z/8 is an exact sum). Its coefficients
// w_0 ... w_4 are written to 64 bits, w_5 ... w_11 as doubles: w_k s^k is
// below 2^-20 of erf(z)/z from k = 5 on, where a double's rounding stays
// below 2^-74. (Degree 10 is within 2^-68.8 with w_0 ... w_3 to 64 bits:
// the rounding of w_1 and w_4 to their formats is then most of it.)
//
// Every value is computed with 512-bit MPFR arithmetic and rounded once;
// the program measures and writes the truncation error of the expansions,
// the rounding errors of the table, and the error of W with its rounded
// coefficients.
#include <mpfr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "polynomial_fit.hpp"
#include "table_output.hpp"

namespace {

using vorna_tables::d_literal;
using vorna_tables::ld_pair;
using vorna_tables::log2_of;
using vorna_tables::mp;

constexpr int first_center = 16, last_center = 48;  // n/32
constexpr int degree = 10;
constexpr int small_degree = 11, small_head = 5;  // W: w_0 ... w_4 to 64 bits

// a_0 ... a_(degree + 1) about c.
void coefficients(mpfr_ptr c, mp (&a)[degree + 2]) {
  mp h_prev, h, h_next, g, k_factorial, t;
  // g = 2/sqrt(pi) e^(-c^2)
  mpfr_const_pi(g, MPFR_RNDN);
  mpfr_sqrt(g, g, MPFR_RNDN);
  mpfr_ui_div(g, 2, g, MPFR_RNDN);
  mpfr_sqr(t, c, MPFR_RNDN);
  mpfr_neg(t, t, MPFR_RNDN);
  mpfr_exp(t, t, MPFR_RNDN);
  mpfr_mul(g, g, t, MPFR_RNDN);
  mpfr_erf(a[0], c, MPFR_RNDN);
  mpfr_set_ui(h_prev, 0, MPFR_RNDN);
  mpfr_set_ui(h, 1, MPFR_RNDN);  // H_0
  mpfr_set_ui(k_factorial, 1, MPFR_RNDN);
  for (int k = 1; k <= degree + 1; ++k) {
    // a_k = g (-1)^(k-1) H_(k-1)(c) / k!
    mpfr_mul_ui(k_factorial, k_factorial, k, MPFR_RNDN);
    mpfr_mul(a[k], g, h, MPFR_RNDN);
    mpfr_div(a[k], a[k], k_factorial, MPFR_RNDN);
    if ((k - 1) % 2) mpfr_neg(a[k], a[k], MPFR_RNDN);
    // H_k = 2c H_(k-1) - 2(k-1) H_(k-2)
    mpfr_mul(h_next, h, c, MPFR_RNDN);
    mpfr_mul_2ui(h_next, h_next, 1, MPFR_RNDN);
    mpfr_mul_ui(t, h_prev, 2 * (k - 1), MPFR_RNDN);
    mpfr_sub(h_next, h_next, t, MPFR_RNDN);
    mpfr_set(h_prev, h, MPFR_RNDN);
    mpfr_set(h, h_next, MPFR_RNDN);
  }
}

}  // namespace

int main() {
  std::string rows;
  double truncation = -1e9, pair_rounding = -1e9;
  for (int n = first_center; n <= last_center; ++n) {
    mp c;
    mpfr_set_ui(c, n, MPFR_RNDN);
    mpfr_div_ui(c, c, 32, MPFR_RNDN);
    mp a[degree + 2];
    coefficients(c, a);
    // The first omitted term at |t| = 1/64, relative to erf(c): the terms
    // decrease quickly enough there for it to bound the rest.
    mp e;
    mpfr_div_2ui(e, a[degree + 1], 6 * (degree + 1), MPFR_RNDN);
    mpfr_div(e, e, a[0], MPFR_RNDN);
    if (log2_of(e) > truncation) truncation = log2_of(e);
    for (int k = 0; k <= 1; ++k) {
      const double r = vorna_tables::pair_error(a[k]);
      if (r > pair_rounding) pair_rounding = r;
    }
    mp b0;  // erfc(c)
    mpfr_erfc(b0, c, MPFR_RNDN);
    const double r = vorna_tables::pair_error(b0);
    if (r > pair_rounding) pair_rounding = r;
    const vorna_tables::pair_text p0 = ld_pair(a[0]), p1 = ld_pair(a[1]), q0 = ld_pair(b0);
    rows += "    {" + p0.hi + ", " + p0.lo + ", " + p1.hi + ", " + p1.lo + ",\n     {";
    for (int k = 2; k <= degree; ++k)
      rows += d_literal(a[k]) + (k < degree ? (k % 4 == 1 ? ",\n      " : ", ") : "");
    rows += "},\n     " + q0.hi + ", " + q0.lo + ", " + vorna_tables::ld_literal(a[2]) + "},  // " +
            std::to_string(n) + "/32\n";
  }

  // W on [0, 1/4], and its error with the rounded coefficients, relative to
  // erf(z)/z, on 2^16 + 1 points.
  const vorna_tables::mp_function w = [](mpfr_ptr y, mpfr_ptr s) {
    mp z, e;
    mpfr_sqrt(z, s, MPFR_RNDN);
    mpfr_erf(e, z, MPFR_RNDN);
    mpfr_div(y, e, z, MPFR_RNDN);
    mpfr_sub_d(y, y, 1.125, MPFR_RNDN);
  };
  mp lo, hi, centre;
  mpfr_set_ui(lo, 0, MPFR_RNDN);
  mpfr_set_d(hi, 0.25, MPFR_RNDN);
  mpfr_set_ui(centre, 0, MPFR_RNDN);
  std::vector<mp> wc = vorna_tables::chebyshev_coefficients(w, lo, hi, centre, small_degree);
  for (int k = 0; k <= small_degree; ++k)
    mpfr_prec_round(wc[k], k < small_head ? 64 : 53, MPFR_RNDN);
  double small_error = -1e9;
  const int points = 1 << 16;
  for (int i = 0; i <= points; ++i) {
    mp s, p, y, z, e;
    mpfr_set_d(s, 0.25 * i / points, MPFR_RNDN);
    mpfr_set(p, wc[small_degree], MPFR_RNDN);
    for (int k = small_degree - 1; k >= 0; --k) {
      mpfr_mul(p, p, s, MPFR_RNDN);
      mpfr_add(p, p, wc[k], MPFR_RNDN);
    }
    if (i == 0) {  // erf(z)/z at 0 is 2/sqrt(pi)
      mpfr_const_pi(y, MPFR_RNDN);
      mpfr_sqrt(y, y, MPFR_RNDN);
      mpfr_ui_div(y, 2, y, MPFR_RNDN);
    } else {
      mpfr_sqrt(z, s, MPFR_RNDN);
      mpfr_erf(e, z, MPFR_RNDN);
      mpfr_div(y, e, z, MPFR_RNDN);
    }
    mpfr_sub_d(e, y, 1.125, MPFR_RNDN);
    mpfr_sub(e, p, e, MPFR_RNDN);
    mpfr_div(e, e, y, MPFR_RNDN);
    if (log2_of(e) > small_error) small_error = log2_of(e);
  }
  std::string head, tail;
  for (int k = 0; k < small_head; ++k) head += "    " + vorna_tables::ld_literal(wc[k]) + ",\n";
  for (int k = small_head; k <= small_degree; ++k) tail += "    " + d_literal(wc[k]) + ",\n";
  std::printf(
      "// Generated by libs/math/tables/make_erf_tables.cpp (MPFR, 512-bit working\n"
      "// precision, each value rounded once). Do not edit.\n"
      "//\n"
      "// erf(c + t) = a_0 + a_1 t + ... + a_%d t^%d about c = n/32, n = %d ... %d,\n"
      "// |t| <= 1/64: the first omitted term is within 2^%.1f of erf(c); the\n"
      "// pairs a_0, a_1 and erfc(c) within 2^%.1f relative. erfc(c + t) =\n"
      "// erfc(c) - a_1 t - ... - a_10 t^10, with a_2 to 64 bits.\n"
      "//\n"
      "// erf(z) = z (9/8 + W(z^2)) for |z| < 1/2: W = w_0 + w_1 s + ... + w_%d s^%d\n"
      "// interpolates erf(sqrt(s))/sqrt(s) - 9/8 at the Chebyshev points of\n"
      "// [0, 1/4], within 2^%.1f of erf(z)/z with its coefficients as written.\n"
      "#ifndef VORNA_MATH_ELEMENTARY_ERF_TABLES_HPP\n"
      "#define VORNA_MATH_ELEMENTARY_ERF_TABLES_HPP\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace elementary {\n"
      "namespace erf_tables {\n"
      "\n"
      "constexpr int first_center = %d;  // the first center, in 32nds\n"
      "constexpr int degree = %d;\n"
      "\n"
      "struct expansion {\n"
      "  long double a0_hi, a0_lo, a1_hi, a1_lo;\n"
      "  double a[%d];  // a_2 ... a_%d\n"
      "  long double b0_hi, b0_lo;  // erfc(c)\n"
      "  long double a2;            // a_2 to 64 bits\n"
      "};\n"
      "\n"
      "inline constexpr expansion expansions[%d] = {\n%s};\n\n"
      "constexpr int small_degree = %d;\n"
      "inline constexpr long double small_head[%d] = {  // w_0 ... w_%d\n%s};\n"
      "inline constexpr double small_tail[%d] = {  // w_%d ... w_%d\n%s};\n\n",
      degree, degree, first_center, last_center, truncation, pair_rounding, small_degree,
      small_degree, small_error, first_center, degree, degree - 1, degree,
      last_center - first_center + 1, rows.c_str(), small_degree, small_head, small_head - 1,
      head.c_str(), small_degree + 1 - small_head, small_head, small_degree, tail.c_str());
  vorna_tables::print_header_end("erf_tables");
  return 0;
}
