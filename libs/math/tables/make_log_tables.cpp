// Generates include/vorna/math/elementary/log_tables.hpp, the constants of
// the long double logarithm, with MPFR.
//
//   c++ -O2 -std=c++17 make_log_tables.cpp -lmpfr -lgmp -o make_log_tables
//   ./make_log_tables > ../../../include/vorna/math/elementary/log_tables.hpp
//
// What it computes (the header's comments repeat it for the reader):
// - ln 2 as hi + lo, hi with 48 significant bits so that k * hi is exact for
//   every exponent k of a long double;
// - for each of the 256 intervals [1 + i/256, 1 + (i+1)/256) of a
//   significand m in [1, 2): a reciprocal c_i, a multiple of 2^-9 in
//   [1/2, 1] (c_0 = 1, c_255 = 1/2 exactly), such that |m c_i - 1| < 2^-8
//   on the whole interval, which makes m c_i - 1 exactly representable;
//   and -ln c_i (for i >= 106, where m is treated as 2 (m/2), -ln(2 c_i))
//   as hi + lo, hi a multiple of 2^-48; and c_i 2^9 as an integer;
// - the polynomials in r = m c_i - 1 on |r| <= rmax (the largest |r| over
//   all intervals): Q(r) ~ (log1p(r) - r)/r^2 of degree 7 for the fast
//   logarithm, and P(r) ~ (log1p(r) - r + r^2/2 - r^3/3 + r^4/4)/r^5 of
//   degree 5 for the extended one, both interpolated at the Chebyshev nodes
//   with 512-bit arithmetic and then rounded to long double; 1/3 as hi + lo;
// - for the fixed-point logarithm: ln 2 and each -ln c_i (or -ln(2 c_i)) in
//   units of 2^-112 as 128-bit integers, and G(r) ~ (log1p(r) - r +
//   r^2/2)/r^3 of degree 6 in 2^7 r, interpolated at the Chebyshev nodes,
//   its coefficients rounded to multiples of 2^-63.
// Each claim is checked here (the program fails if one does not hold) and
// each approximation error is measured on a grid of 2^16 + 1 points, with
// the rounded coefficients, and printed into the header.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "table_output.hpp"

namespace {

constexpr mpfr_prec_t prec = 512;
constexpr int intervals = 256;
constexpr int halving_index = 106;  // 1 + 106/256 = 1.4140625 ~ sqrt(2)

struct mp {
  mpfr_t v;
  mp() {
    mpfr_init2(v, prec);
    mpfr_set_zero(v, 1);
  }
  explicit mp(double d) {
    mpfr_init2(v, prec);
    mpfr_set_d(v, d, MPFR_RNDN);
  }
  mp(const mp& o) {
    mpfr_init2(v, prec);
    mpfr_set(v, o.v, MPFR_RNDN);
  }
  mp& operator=(const mp& o) {
    mpfr_set(v, o.v, MPFR_RNDN);
    return *this;
  }
  ~mp() { mpfr_clear(v); }
};

void fail(const std::string& what) {
  std::fprintf(stderr, "make_log_tables: %s\n", what.c_str());
  std::exit(1);
}

// A double as the hex-float literal of a table header.
std::string double_literal(double x) {
  mp v;
  mpfr_set_d(v.v, x, MPFR_RNDN);
  return vorna_tables::d_literal(v.v);
}

// A 64-bit value v as a + b with doubles a (v rounded to 53 bits) and b
// (the rest, at most 11 bits, exact): the sum, formed in long double,
// gives v back exactly, and both load as 64-bit operands.
struct double_pair {
  double a, b;
};
double_pair exact_pair(long double v) {
  const double a = static_cast<double>(v);
  const double b = static_cast<double>(v - a);
  if (static_cast<long double>(a) + b != v) fail("64-bit value not an exact sum of two doubles");
  return {a, b};
}

long double to_ld(const mp& x) { return mpfr_get_ld(x.v, MPFR_RNDN); }

// x rounded to a multiple of 2^-bits.
mp round_to_multiple(const mp& x, int bits) {
  mp t(x);
  mpfr_mul_2si(t.v, t.v, bits, MPFR_RNDN);
  mpfr_rint(t.v, t.v, MPFR_RNDN);
  mpfr_mul_2si(t.v, t.v, -bits, MPFR_RNDN);
  return t;
}

// f as hi + lo: hi a multiple of 2^-bits (exact in a double), lo the rest
// rounded to double.
void split_at(const mp& f, int bits, double& hi, double& lo) {
  mp h = round_to_multiple(f, bits);
  hi = mpfr_get_d(h.v, MPFR_RNDN);
  mp check;
  mpfr_set_d(check.v, hi, MPFR_RNDN);
  if (mpfr_cmp(check.v, h.v) != 0) fail("hi part not exact in a double");
  mp l;
  mpfr_sub(l.v, f.v, h.v, MPFR_RNDN);
  lo = mpfr_get_d(l.v, MPFR_RNDN);
}

// x 2^bits rounded to the nearest integer, as a 128-bit two's complement
// value split into its high (signed) and low 64-bit words.
struct fixed128 {
  std::int64_t hi;
  std::uint64_t lo;
};
fixed128 to_fixed(const mp& x, int bits) {
  mp t(x);
  mpfr_mul_2si(t.v, t.v, bits, MPFR_RNDN);
  mpfr_rint(t.v, t.v, MPFR_RNDN);
  mpz_t z, low;
  mpz_init(z);
  mpz_init(low);
  mpfr_get_z(z, t.v, MPFR_RNDN);
  mpz_fdiv_r_2exp(low, z, 64);  // the low word, in [0, 2^64)
  mpz_fdiv_q_2exp(z, z, 64);    // the rest, rounded towards -inf
  if (!mpz_fits_slong_p(z)) fail("fixed-point value beyond 128 bits");
  const fixed128 f = {static_cast<std::int64_t>(mpz_get_si(z)),
                      static_cast<std::uint64_t>(mpz_get_ui(low))};
  mpz_clear(z);
  mpz_clear(low);
  return f;
}

std::string fixed_literal(const fixed128& f) {
  char out[96];
  std::snprintf(out, sizeof out, "{%lld, 0x%016llxu}", static_cast<long long>(f.hi),
                static_cast<unsigned long long>(f.lo));
  return out;
}

// The function a fitted polynomial approximates; at r = 0 its limit, the
// first coefficient of the series of log1p left in it.
enum class target { fast_q, extended_p, fixed_g };
mp evaluate_target(target t, const mp& r) {
  mp l;
  if (mpfr_zero_p(r.v)) {
    mpfr_set_si(l.v, t == target::fast_q ? -1 : 1, MPFR_RNDN);
    mpfr_div_ui(l.v, l.v, t == target::fast_q ? 2 : t == target::fixed_g ? 3 : 5, MPFR_RNDN);
    return l;
  }
  mpfr_log1p(l.v, r.v, MPFR_RNDN);
  mpfr_sub(l.v, l.v, r.v, MPFR_RNDN);
  if (t == target::fast_q) {
    mp r2;
    mpfr_sqr(r2.v, r.v, MPFR_RNDN);
    mpfr_div(l.v, l.v, r2.v, MPFR_RNDN);
    return l;
  }
  if (t == target::fixed_g) {  // + r^2/2, then / r^3
    mp r2;
    mpfr_sqr(r2.v, r.v, MPFR_RNDN);
    mp half;
    mpfr_div_ui(half.v, r2.v, 2, MPFR_RNDN);
    mpfr_add(l.v, l.v, half.v, MPFR_RNDN);
    mpfr_mul(r2.v, r2.v, r.v, MPFR_RNDN);
    mpfr_div(l.v, l.v, r2.v, MPFR_RNDN);
    return l;
  }
  // + r^2/2 - r^3/3 + r^4/4, then / r^5
  mp p, term;
  mpfr_sqr(p.v, r.v, MPFR_RNDN);
  mpfr_div_ui(term.v, p.v, 2, MPFR_RNDN);
  mpfr_add(l.v, l.v, term.v, MPFR_RNDN);
  mpfr_mul(p.v, p.v, r.v, MPFR_RNDN);
  mpfr_div_ui(term.v, p.v, 3, MPFR_RNDN);
  mpfr_sub(l.v, l.v, term.v, MPFR_RNDN);
  mpfr_mul(p.v, p.v, r.v, MPFR_RNDN);
  mpfr_div_ui(term.v, p.v, 4, MPFR_RNDN);
  mpfr_add(l.v, l.v, term.v, MPFR_RNDN);
  mpfr_mul(p.v, p.v, r.v, MPFR_RNDN);
  mpfr_div(l.v, l.v, p.v, MPFR_RNDN);
  return l;
}

// The polynomial of degree n interpolating the target at the n + 1
// Chebyshev nodes of [-rmax, rmax], by Gaussian elimination on the
// Vandermonde system in the scaled variable t = r/rmax.
std::vector<mp> chebyshev_fit(target tg, const mp& rmax, int n) {
  const int m = n + 1;
  std::vector<std::vector<mp>> a(m, std::vector<mp>(m + 1));
  mp pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  for (int j = 0; j < m; ++j) {
    mp t;
    mpfr_mul_d(t.v, pi.v, (j + 0.5) / m, MPFR_RNDN);
    mpfr_cos(t.v, t.v, MPFR_RNDN);
    if (2 * j + 1 == m) mpfr_set_zero(t.v, 1);  // the middle node is 0, not cos(pi/2) rounded
    mp r;
    mpfr_mul(r.v, t.v, rmax.v, MPFR_RNDN);
    mp power(1.0);
    for (int k = 0; k < m; ++k) {
      a[j][k] = power;
      mpfr_mul(power.v, power.v, t.v, MPFR_RNDN);
    }
    a[j][m] = evaluate_target(tg, r);
  }
  for (int col = 0; col < m; ++col) {
    int piv = col;
    for (int row = col + 1; row < m; ++row)
      if (mpfr_cmpabs(a[row][col].v, a[piv][col].v) > 0) piv = row;
    std::swap(a[col], a[piv]);
    for (int row = 0; row < m; ++row) {
      if (row == col) continue;
      mp f;
      mpfr_div(f.v, a[row][col].v, a[col][col].v, MPFR_RNDN);
      for (int k = col; k <= m; ++k) {
        mp p;
        mpfr_mul(p.v, f.v, a[col][k].v, MPFR_RNDN);
        mpfr_sub(a[row][k].v, a[row][k].v, p.v, MPFR_RNDN);
      }
    }
  }
  std::vector<mp> coef(m);
  mp scale(1.0);
  for (int k = 0; k < m; ++k) {
    mpfr_div(coef[k].v, a[k][m].v, a[k][k].v, MPFR_RNDN);
    mpfr_div(coef[k].v, coef[k].v, scale.v, MPFR_RNDN);  // from t^k to r^k
    mpfr_mul(scale.v, scale.v, rmax.v, MPFR_RNDN);
  }
  return coef;
}

// The largest |polynomial - target| over a grid of [-rmax, rmax], the
// polynomial with its coefficients rounded to long double.
double fit_error(target tg, const mp& rmax, const std::vector<long double>& c) {
  mp worst;
  const int grid = 1 << 16;
  for (int j = 0; j <= grid; ++j) {
    mp r;
    mpfr_mul_d(r.v, rmax.v, -1.0 + 2.0 * j / grid, MPFR_RNDN);
    mp p;
    for (int k = static_cast<int>(c.size()) - 1; k >= 0; --k) {
      mpfr_mul(p.v, p.v, r.v, MPFR_RNDN);
      mp ck;
      mpfr_set_ld(ck.v, c[k], MPFR_RNDN);
      mpfr_add(p.v, p.v, ck.v, MPFR_RNDN);
    }
    mp d = evaluate_target(tg, r);
    mpfr_sub(d.v, d.v, p.v, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    if (mpfr_cmp(d.v, worst.v) > 0) worst = d;
  }
  return mpfr_get_d(worst.v, MPFR_RNDU);
}

}  // namespace

int main() {
  // ln 2 = hi + lo.
  mp ln2;
  mpfr_const_log2(ln2.v, MPFR_RNDN);
  double ln2_hi, ln2_lo;
  split_at(ln2, 48, ln2_hi, ln2_lo);

  // The reciprocals and the table of logarithms.
  struct entry {
    double c, t_hi, t_lo;
  };
  std::vector<entry> table(intervals);
  std::vector<fixed128> t_fixed(intervals);
  mp rmax;
  const mp bound(0x1p-8);
  double min_ratio = 1e9;  // min over i != 0, 255 of |t_hi| / max |r|
  for (int i = 0; i < intervals; ++i) {
    mp a(1.0 + i / 256.0), b(1.0 + (i + 1) / 256.0);
    mp c;
    if (i == 0)
      c = mp(1.0);
    else if (i == intervals - 1)
      c = mp(0.5);
    else {
      mp s;
      mpfr_add(s.v, a.v, b.v, MPFR_RNDN);
      mpfr_ui_div(c.v, 2, s.v, MPFR_RNDN);
      c = round_to_multiple(c, 9);
    }
    // r = m c - 1 over [a, b): the extremes at the ends.
    mp lo_r, hi_r;
    mpfr_mul(lo_r.v, a.v, c.v, MPFR_RNDN);
    mpfr_sub_ui(lo_r.v, lo_r.v, 1, MPFR_RNDN);
    mpfr_mul(hi_r.v, b.v, c.v, MPFR_RNDN);
    mpfr_sub_ui(hi_r.v, hi_r.v, 1, MPFR_RNDN);
    mp neg_bound(-0x1p-8);
    if (!(mpfr_cmp(lo_r.v, neg_bound.v) > 0 && mpfr_cmp(hi_r.v, bound.v) <= 0))
      fail("interval " + std::to_string(i) + ": |m c - 1| not below 2^-8");
    mp amax;
    mpfr_abs(amax.v, lo_r.v, MPFR_RNDN);
    if (mpfr_cmpabs(hi_r.v, amax.v) > 0) mpfr_abs(amax.v, hi_r.v, MPFR_RNDN);
    if (mpfr_cmp(amax.v, rmax.v) > 0) rmax = amax;
    // -ln c, or -ln(2c) where m is halved.
    mp t;
    if (i >= halving_index)
      mpfr_mul_2ui(t.v, c.v, 1, MPFR_RNDN);
    else
      t = c;
    mpfr_log(t.v, t.v, MPFR_RNDN);
    mpfr_neg(t.v, t.v, MPFR_RNDN);
    if (mpfr_zero_p(t.v)) mpfr_set_zero(t.v, 1);  // +0, not -ln 1 = -0
    t_fixed[i] = to_fixed(t, 112);
    entry& en = table[i];
    en.c = mpfr_get_d(c.v, MPFR_RNDN);  // a multiple of 2^-9: exact
    split_at(t, 48, en.t_hi, en.t_lo);
    if (i != 0 && i != intervals - 1) {
      const double ratio = std::fabs(static_cast<double>(en.t_hi)) / mpfr_get_d(amax.v, MPFR_RNDU);
      if (ratio < min_ratio) min_ratio = ratio;
    }
  }
  if (table[0].t_hi != 0 || table[0].t_lo != 0 || table[intervals - 1].t_hi != 0 ||
      table[intervals - 1].t_lo != 0)
    fail("the intervals next to 1 must have -ln c = 0");
  // fast_two_sum(t_hi, r) in the reduction needs |t_hi| >= |r| wherever
  // the exponent is 0 and t_hi != 0.
  if (min_ratio < 1) fail("|t_hi| below |r| on some interval");

  // Polynomials. Every coefficient is a double but the one of the lowest
  // order that is not exact (q[1], p[0]): its term is too large for 53 bits,
  // so it is a 64-bit value carried as an exact pair of doubles.
  const int fast_degree = 7, extended_degree = 5;
  std::vector<mp> q = chebyshev_fit(target::fast_q, rmax, fast_degree);
  std::vector<mp> p = chebyshev_fit(target::extended_p, rmax, extended_degree);
  // The coefficients as the routine uses them, and their doubles.
  struct coefficients {
    std::vector<long double> used;
    std::vector<double> stored;
    double pair_rest;
  };
  const auto round_coefficients = [](const std::vector<mp>& fit, int paired) {
    coefficients c{{}, {}, 0};
    for (int k = 0; k < static_cast<int>(fit.size()); ++k) {
      if (k == paired) {
        const double_pair d = exact_pair(to_ld(fit[k]));
        c.used.push_back(static_cast<long double>(d.a) + d.b);
        c.stored.push_back(d.a);
        c.pair_rest = d.b;
      } else {
        c.stored.push_back(mpfr_get_d(fit[k].v, MPFR_RNDN));
        c.used.push_back(c.stored.back());
      }
    }
    return c;
  };
  const coefficients qc = round_coefficients(q, 1);
  const coefficients pc = round_coefficients(p, 0);
  if (qc.stored[0] != -0.5) fail("q[0] is not -1/2");
  const double q_err = fit_error(target::fast_q, rmax, qc.used);
  const double p_err = fit_error(target::extended_p, rmax, pc.used);
  mp third(1.0);
  mpfr_div_ui(third.v, third.v, 3, MPFR_RNDN);
  const double_pair third_hi = exact_pair(to_ld(third));
  mp third_rest;
  {
    mp h;
    mpfr_set_ld(h.v, static_cast<long double>(third_hi.a) + third_hi.b, MPFR_RNDN);
    mpfr_sub(third_rest.v, third.v, h.v, MPFR_RNDN);
  }
  const double third_lo = mpfr_get_d(third_rest.v, MPFR_RNDN);
  const double rmax_d = mpfr_get_d(rmax.v, MPFR_RNDU);

  // The fixed-point logarithm: ln 2 and the t_i in units of 2^-112, and
  // G(r) ~ (log1p(r) - r + r^2/2)/r^3 of degree 6 in rho = 2^7 r, its
  // coefficients in units of 2^-63; the error of G with these is measured
  // on the grid as for the others.
  const fixed128 ln2_fixed = to_fixed(ln2, 112);
  if (ln2_fixed.hi < 0) fail("ln 2 fixed point negative");
  const int fixed_degree = 6;
  std::vector<mp> g = chebyshev_fit(target::fixed_g, rmax, fixed_degree);
  std::vector<long long> g_units;
  for (int k = 0; k <= fixed_degree; ++k) {
    mp b(g[k]);
    mpfr_mul_2si(b.v, b.v, -7 * k, MPFR_RNDN);
    const fixed128 f = to_fixed(b, 63);
    if (!((f.hi == 0 && f.lo < (1ull << 62)) ||
          (f.hi == -1 && f.lo >= (1ull << 63) + (1ull << 62))))
      fail("G coefficient beyond 2^62 units");
    g_units.push_back(static_cast<long long>(f.lo));
  }
  double g_err = 0;
  {
    mp worst;
    const int grid = 1 << 16;
    for (int j = 0; j <= grid; ++j) {
      mp r, rho, pv;
      mpfr_mul_d(r.v, rmax.v, -1.0 + 2.0 * j / grid, MPFR_RNDN);
      mpfr_mul_2si(rho.v, r.v, 7, MPFR_RNDN);
      for (int k = fixed_degree; k >= 0; --k) {
        mpfr_mul(pv.v, pv.v, rho.v, MPFR_RNDN);
        mp ck;
        mpfr_set_si(ck.v, g_units[k], MPFR_RNDN);
        mpfr_mul_2si(ck.v, ck.v, -63, MPFR_RNDN);
        mpfr_add(pv.v, pv.v, ck.v, MPFR_RNDN);
      }
      mp d = evaluate_target(target::fixed_g, r);
      mpfr_sub(d.v, d.v, pv.v, MPFR_RNDN);
      mpfr_abs(d.v, d.v, MPFR_RNDN);
      if (mpfr_cmp(d.v, worst.v) > 0) worst = d;
    }
    g_err = mpfr_get_d(worst.v, MPFR_RNDU);
  }

  std::printf(
      "// Generated by libs/math/tables/make_log_tables.cpp with MPFR (512-bit\n"
      "// arithmetic); do not edit. Every floating-point constant is a double\n"
      "// (they load as 64-bit operands, far cheaper than 80-bit ones), the\n"
      "// nearest to the value described unless said otherwise; a 64-bit value\n"
      "// is the exact sum of two doubles. The fixed-point constants at the end\n"
      "// are integers.\n"
      "#ifndef VORNA_MATH_ELEMENTARY_LOG_TABLES_HPP\n"
      "#define VORNA_MATH_ELEMENTARY_LOG_TABLES_HPP\n\n"
      "namespace vorna {\nnamespace math {\nnamespace elementary {\nnamespace log_tables {\n\n");
  std::printf(
      "// ln 2 = ln2_hi + ln2_lo to about 2^-103: ln2_hi has 48 significant bits,\n"
      "// so k * ln2_hi is exact for |k| < 2^15, and ln2_lo is the rest.\n"
      "constexpr double ln2_hi = %s;\nconstexpr double ln2_lo = %s;\n\n",
      double_literal(ln2_hi).c_str(), double_literal(ln2_lo).c_str());
  std::printf(
      "// Entry i serves a significand m in [1 + i/256, 1 + (i+1)/256).\n"
      "// c: a multiple of 2^-9 in [1/2, 1] (exactly 1 for i = 0 and 1/2 for\n"
      "//    i = 255) with |m c - 1| < 2^-8 on the interval; every |m c - 1| is\n"
      "//    at most %a.\n"
      "// t_hi + t_lo: -ln c for i < %d, -ln(2c) for i >= %d (where m counts as\n"
      "//    2 (m/2), so that the reduced logarithm lies in [-0.35, 0.35)), to\n"
      "//    about 2^-103; t_hi is a multiple of 2^-48 (so k ln2_hi + t_hi is\n"
      "//    exact), t_lo the rest. |t_hi| >= %.3f max |m c - 1| off i = 0, 255.\n"
      "struct entry {\n  double c, t_hi, t_lo;\n};\n"
      "constexpr int halving_index = %d;\n"
      "constexpr entry table[%d] = {\n",
      rmax_d, halving_index, halving_index, min_ratio, halving_index, intervals);
  for (int i = 0; i < intervals; ++i)
    std::printf("    {%s, %s, %s},\n", double_literal(table[i].c).c_str(),
                double_literal(table[i].t_hi).c_str(), double_literal(table[i].t_lo).c_str());
  std::printf("};\n\n");
  std::printf(
      "// c_i 2^9 for entry i, an integer in [256, 512]: the reduction forms\n"
      "// m c_i - 1 in integer arithmetic from the significand of m.\n"
      "constexpr unsigned short c_units[%d] = {",
      intervals);
  for (int i = 0; i < intervals; ++i) {
    const double units = table[i].c * 512;
    if (units != std::floor(units) || units < 256 || units > 512)
      fail("c_i 2^9 not an integer in [256, 512]");
    std::printf("%s%d%s", i % 16 == 0 ? "\n    " : " ", static_cast<int>(units),
                i + 1 < intervals ? "," : "");
  }
  std::printf("\n};\n\n");
  std::printf(
      "// Q(r) = sum q[k] r^k ~ (log1p(r) - r)/r^2 on |r| <= %a: the degree-%d\n"
      "// interpolant at the Chebyshev nodes, rounded to doubles but q[1], the\n"
      "// 64-bit value q[1] + q1_rest; with these, |Q - (log1p(r) - r)/r^2| <=\n"
      "// %.3g (2^%.2f) on the interval.\n"
      "constexpr double q[%d] = {\n",
      rmax_d, fast_degree, q_err, std::log2(q_err), fast_degree + 1);
  for (double v : qc.stored) std::printf("    %s,\n", double_literal(v).c_str());
  std::printf("};\nconstexpr double q1_rest = %s;\n\n", double_literal(qc.pair_rest).c_str());
  std::printf(
      "// P(r) = sum p[k] r^k ~ (log1p(r) - r + r^2/2 - r^3/3 + r^4/4)/r^5 on\n"
      "// |r| <= %a: the degree-%d Chebyshev interpolant, rounded to doubles but\n"
      "// p[0], the 64-bit value p[0] + p0_rest; with these, |P - target| <=\n"
      "// %.3g (2^%.2f), so r^5 P is within 2^%.1f |r| of its target.\n"
      "constexpr double p[%d] = {\n",
      rmax_d, extended_degree, p_err, std::log2(p_err), std::log2(p_err) + 4 * std::log2(rmax_d),
      extended_degree + 1);
  for (double v : pc.stored) std::printf("    %s,\n", double_literal(v).c_str());
  std::printf("};\nconstexpr double p0_rest = %s;\n\n", double_literal(pc.pair_rest).c_str());
  std::printf(
      "// 1/3 = (third_hi + third_hi_rest) + third_lo to about 2^-120, the first\n"
      "// sum the 64-bit value nearest 1/3.\n"
      "constexpr double third_hi = %s;\nconstexpr double third_hi_rest = %s;\n"
      "constexpr double third_lo = %s;\n\n",
      double_literal(third_hi.a).c_str(), double_literal(third_hi.b).c_str(),
      double_literal(third_lo).c_str());
  std::printf(
      "// The fixed-point logarithm. A value v in units of 2^-112 is the integer\n"
      "// hi 2^64 + lo (two's complement), v 2^112 rounded to nearest:\n"
      "// ln2_fixed is ln 2 and t_fixed[i] is t_hi + t_lo of entry i to 2^-113.\n"
      "struct fixed128 {\n  long long hi;\n  unsigned long long lo;\n};\n"
      "constexpr fixed128 ln2_fixed = %s;\n"
      "constexpr fixed128 t_fixed[%d] = {\n",
      fixed_literal(ln2_fixed).c_str(), intervals);
  for (int i = 0; i < intervals; ++i) std::printf("    %s,\n", fixed_literal(t_fixed[i]).c_str());
  std::printf("};\n\n");
  std::printf(
      "// G = sum g_units[k] 2^-63 rho^k, rho = 2^7 r, ~ (log1p(r) - r + r^2/2)/r^3\n"
      "// on |r| <= %a: the degree-%d Chebyshev interpolant with its coefficients\n"
      "// rounded to multiples of 2^-63; |G - target| <= %.3g (2^%.2f) there.\n"
      "constexpr long long g_units[%d] = {",
      rmax_d, fixed_degree, g_err, std::log2(g_err), fixed_degree + 1);
  for (int k = 0; k <= fixed_degree; ++k)
    std::printf("%s%lld%s", k % 4 == 0 ? "\n    " : " ", g_units[k], k < fixed_degree ? "," : "");
  std::printf("\n};\n\n");
  vorna_tables::print_header_end("log_tables");
  return 0;
}
