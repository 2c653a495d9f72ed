// Polynomial fits for the float kernels' table generators, in MPFR.
//
// A fit of f on [lo, hi] is the polynomial of degree d that interpolates f
// at the d + 1 Chebyshev points of the interval, written in powers of
// t = x - centre with its coefficients rounded once to doubles. The
// interpolant is within a small factor of the best uniform fit; the error
// that matters is the one measured afterwards with the rounded
// coefficients, which the generators write into their headers.
#ifndef VORNA_MATH_TABLES_POLYNOMIAL_FIT_HPP
#define VORNA_MATH_TABLES_POLYNOMIAL_FIT_HPP

#include <mpfr.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "table_output.hpp"

namespace vorna_tables {

// f(y, x): y = f(x) at the working precision.
using mp_function = std::function<void(mpfr_ptr, mpfr_ptr)>;

// The coefficients out[0..d] of the fit of f on [lo, hi] in powers of
// t = x - centre, at the working precision (out holds d + 1 values).
inline void chebyshev_fit_exact(const mp_function& f, mpfr_ptr lo, mpfr_ptr hi, mpfr_ptr centre,
                                int degree, std::vector<mp>& out) {
  const int n = degree + 1;
  mp mid, half, pi, u, x, y, c;
  mpfr_add(mid, lo, hi, MPFR_RNDN);
  mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
  mpfr_sub(half, hi, lo, MPFR_RNDN);
  mpfr_div_2ui(half, half, 1, MPFR_RNDN);
  mpfr_const_pi(pi, MPFR_RNDN);
  // f at the points u_k = cos(pi (k + 1/2) / n) of [-1, 1].
  std::vector<mp> values(n);
  for (int k = 0; k < n; ++k) {
    mpfr_mul_ui(u, pi, 2 * k + 1, MPFR_RNDN);
    mpfr_div_ui(u, u, 2 * n, MPFR_RNDN);
    mpfr_cos(u, u, MPFR_RNDN);
    mpfr_mul(x, half, u, MPFR_RNDN);
    mpfr_add(x, x, mid, MPFR_RNDN);
    f(values[k], x);
  }
  // Chebyshev coefficients a_j = (2/n) sum_k f(u_k) T_j(u_k), a_0 halved.
  std::vector<mp> a(n);
  for (int j = 0; j < n; ++j) {
    mpfr_set_zero(a[j], 1);
    for (int k = 0; k < n; ++k) {
      mpfr_mul_ui(u, pi, (2 * k + 1) * j, MPFR_RNDN);
      mpfr_div_ui(u, u, 2 * n, MPFR_RNDN);
      mpfr_cos(u, u, MPFR_RNDN);
      mpfr_mul(u, u, values[k], MPFR_RNDN);
      mpfr_add(a[j], a[j], u, MPFR_RNDN);
    }
    mpfr_mul_ui(a[j], a[j], 2, MPFR_RNDN);
    mpfr_div_ui(a[j], a[j], n, MPFR_RNDN);
  }
  mpfr_div_2ui(a[0], a[0], 1, MPFR_RNDN);
  // Powers of u from T_j by the recurrence T_j = 2u T_{j-1} - T_{j-2}.
  std::vector<std::vector<long long>> t(n);
  t[0] = {1};
  if (n > 1) t[1] = {0, 1};
  for (int j = 2; j < n; ++j) {
    t[j].assign(j + 1, 0);
    for (int i = 0; i < j; ++i) t[j][i + 1] += 2 * t[j - 1][i];
    for (int i = 0; i <= j - 2; ++i) t[j][i] -= t[j - 2][i];
  }
  std::vector<mp> in_u(n);  // coefficients of the powers of u
  for (int i = 0; i < n; ++i) mpfr_set_zero(in_u[i], 1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      mpfr_mul_si(c, a[j], t[j][i], MPFR_RNDN);
      mpfr_add(in_u[i], in_u[i], c, MPFR_RNDN);
    }
  // u = (x - mid)/half = (t + (centre - mid))/half: the powers of s = t + delta,
  // delta = centre - mid, scaled by half^-i, then expanded in t (binomials).
  mp delta;
  mpfr_sub(delta, centre, mid, MPFR_RNDN);
  std::vector<mp> in_t(n);
  for (int i = 0; i < n; ++i) mpfr_set_zero(in_t[i], 1);
  for (int i = 0; i < n; ++i) {
    mp scaled;
    mpfr_pow_si(c, half, -i, MPFR_RNDN);
    mpfr_mul(scaled, in_u[i], c, MPFR_RNDN);
    // scaled * (t + delta)^i = sum_m C(i, m) delta^(i - m) t^m
    for (int m = 0; m <= i; ++m) {
      mp term;
      mpz_t binomial;
      mpz_init(binomial);
      mpz_bin_uiui(binomial, i, m);
      mpfr_set_z(term, binomial, MPFR_RNDN);
      mpz_clear(binomial);
      mpfr_pow_ui(c, delta, i - m, MPFR_RNDN);
      mpfr_mul(term, term, c, MPFR_RNDN);
      mpfr_mul(term, term, scaled, MPFR_RNDN);
      mpfr_add(in_t[m], in_t[m], term, MPFR_RNDN);
    }
  }
  for (int i = 0; i < n; ++i) mpfr_set(out[i], in_t[i], MPFR_RNDN);
}

// The same coefficients rounded once to doubles (held at 53 bits).
inline std::vector<double> chebyshev_fit(const mp_function& f, mpfr_ptr lo, mpfr_ptr hi,
                                         mpfr_ptr centre, int degree) {
  std::vector<mp> exact(degree + 1);
  chebyshev_fit_exact(f, lo, hi, centre, degree, exact);
  std::vector<double> out(degree + 1);
  for (int i = 0; i <= degree; ++i) out[i] = mpfr_get_d(exact[i], MPFR_RNDN);
  return out;
}

// p(t) = c[0] + c[1] t + ... at the working precision (exact products of
// the double coefficients, so this is the rounded fit itself).
inline void evaluate_fit(mpfr_ptr p, const std::vector<double>& c, mpfr_ptr t) {
  mpfr_set_d(p, c.back(), MPFR_RNDN);
  for (int i = static_cast<int>(c.size()) - 2; i >= 0; --i) {
    mpfr_mul(p, p, t, MPFR_RNDN);
    mpfr_add_d(p, p, c[i], MPFR_RNDN);
  }
}

// log2 of the largest relative error of the rounded fit c against f on
// points + 1 equally spaced points of [lo, hi].
inline double fit_error(const mp_function& f, const std::vector<double>& c, mpfr_ptr lo,
                        mpfr_ptr hi, mpfr_ptr centre, int points) {
  double worst = -1e9;
  mp x, t, p, y;
  for (int k = 0; k <= points; ++k) {
    mpfr_sub(x, hi, lo, MPFR_RNDN);
    mpfr_mul_ui(x, x, k, MPFR_RNDN);
    mpfr_div_ui(x, x, points, MPFR_RNDN);
    mpfr_add(x, x, lo, MPFR_RNDN);
    mpfr_sub(t, x, centre, MPFR_RNDN);
    evaluate_fit(p, c, t);
    f(y, x);
    mpfr_sub(p, p, y, MPFR_RNDN);
    mpfr_div(p, p, y, MPFR_RNDN);
    const double e = log2_of(p);
    if (e > worst) worst = e;
  }
  return worst;
}

// The double literal of a double (exact).
inline std::string double_literal(double v) {
  mp m(53);
  mpfr_set_d(m, v, MPFR_RNDN);
  return d_literal(m);
}

// The float of a bit pattern, as a double (exact).
inline double float_of_bits(unsigned b) {
  float f;
  static_assert(sizeof f == sizeof b, "32-bit floats");
  __builtin_memcpy(&f, &b, sizeof f);
  return f;
}

// Coefficients as double literals, one a line.
inline void print_coefficients(const std::vector<double>& c, const char* indent) {
  for (double v : c) std::printf("%s%s,\n", indent, double_literal(v).c_str());
}

// The end of a generated header of the float kernels: the table's own
// namespace, the library's three around it, and the include guard.
inline void print_special_header_end(const char* table_namespace) {
  std::printf(
      "}  // namespace %s\n"
      "}  // namespace detail\n"
      "}  // namespace math\n"
      "}  // namespace vorna\n"
      "\n"
      "#endif\n",
      table_namespace);
}

}  // namespace vorna_tables

#endif
