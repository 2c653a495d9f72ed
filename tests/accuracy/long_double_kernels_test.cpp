// The kernels in long double, before the result is narrowed to double,
// against MPFR and the long double rows of tolerances.hpp: a fixed random
// sample of each row's interval, and grids that probe each form of a
// kernel from the ends of its range to the switches between its forms.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "grids.hpp"
#include "mpfr_number.hpp"
#include "mpfr_reference.hpp"
#include "sweep.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/sqrt1pm1.hpp"

namespace {

using namespace vorna::testing;
namespace vm = vorna::math;

const vm::promoted_call_policy pol;

// sqrt(1 + x) - 1, which the reference does not offer, in ulps of long double.
double sqrt1pm1_ulps(long double r, long double x) {
  mpfr_number v(x);
  mpfr_add_ui(v.v, v.v, 1, MPFR_RNDN);
  mpfr_sqrt(v.v, v.v, MPFR_RNDN);
  mpfr_sub_ui(v.v, v.v, 1, MPFR_RNDN);
  return long_double_ulps(r, v);
}

struct ld_kernel {
  const char* name;
  function f;  // the reference; sqrt1pm1 has its own
  long double (*kernel)(long double);
};

const std::vector<ld_kernel>& kernels() {
  static const std::vector<ld_kernel> k = {
      {"erf53", function::erf,
       [](long double z) { return vm::detail::erf_imp(z, false, pol, vm::precision_tag<53>()); }},
      {"erfc53", function::erfc,
       [](long double z) { return vm::detail::erf_imp(z, true, pol, vm::precision_tag<53>()); }},
      {"erf64", function::erf,
       [](long double z) { return vm::erf<long double, vm::promoted_call_policy>(z, pol); }},
      {"erfc64", function::erfc,
       [](long double z) { return vm::detail::erf_imp(z, true, pol, vm::precision_tag<64>()); }},
      {"expm1_53", function::expm1,
       [](long double x) { return vm::detail::expm1_imp(x, vm::precision_tag<53>(), pol); }},
      {"expm1_64", function::expm1,
       [](long double x) { return vm::expm1<long double, vm::promoted_call_policy>(x, pol); }},
      {"sqrt1pm1", function::expm1, [](long double x) { return vm::sqrt1pm1(x, pol); }},
      {"acosh", function::acosh, [](long double x) { return vm::detail::acosh_imp(x, pol); }},
      {"asinh", function::asinh,
       [](long double x) { return vm::asinh<long double, vm::promoted_call_policy>(x, pol); }},
      {"atanh", function::atanh, [](long double x) { return vm::detail::atanh_imp(x, pol); }},
      {"cbrt", function::cbrt, [](long double x) { return vm::detail::cbrt_imp(x, pol); }},
      {"tgamma", function::tgamma,
       [](long double z) { return vm::detail::gamma_imp(z, pol, vm::lanczos::lanczos17m64()); }},
      {"lgamma", function::lgamma,
       [](long double z) { return vm::lgamma<long double, vm::promoted_call_policy>(z, pol); }},
  };
  return k;
}

const ld_kernel& kernel_named(const std::string& n) {
  for (const ld_kernel& k : kernels())
    if (n == k.name) return k;
  throw std::logic_error("no kernel " + n);
}

double error_of(const ld_kernel& k, long double r, long double x) {
  return std::string(k.name) == "sqrt1pm1" ? sqrt1pm1_ulps(r, x) : ulps_long(k.f, r, x);
}

long double ulp_of_long(long double v) {
  v = std::fabs(v);
  if (!(v >= 0x1p-16382L) || std::isinf(v)) return 0x1p-16445L;
  return std::ldexp(1.0L, std::ilogb(v) - 63);
}

// Judges one kernel at every argument against the row each falls in,
// reports the first failures and, per row, the largest error met. The row
// is `fixed` when given, else looked up by the argument. errno must be
// untouched: the platform routines inside must not leave it set.
void judge_all(const ld_kernel& k, const std::string& what, const std::vector<long double>& xs,
               const ld_tolerance* fixed = nullptr) {
  const std::size_t n = xs.size();
  std::vector<long double> results(n);
  std::vector<double> err(n);
  std::vector<int> errnos(n);
  std::vector<const ld_tolerance*> rows(n);
  for (std::size_t i = 0; i < n; ++i) rows[i] = fixed ? fixed : &ld_tolerance_for(k.name, xs[i]);
  parallel_for(n, 0, [&](std::size_t i) {
    errno = 0;
    results[i] = k.kernel(xs[i]);
    errnos[i] = errno;
    err[i] = error_of(k, results[i], xs[i]);
  });
  struct row_max {
    double worst = 0, beyond = 0;
    long double at = 0;
    std::size_t count = 0;
  };
  std::map<const ld_tolerance*, row_max> seen;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const ld_tolerance& tol = *rows[i];
    row_max& m = seen[&tol];
    ++m.count;
    const long double u = std::string(k.name) == "sqrt1pm1" ? ulp_of_long(std::sqrt(1 + xs[i]) - 1)
                                                            : ulp_of_long(results[i]);
    const bool ok =
        err[i] <= tol.limit() + (tol.absolute > 0 ? static_cast<double>(tol.absolute / u) : 0.0);
    // The ulps figure of a row with an absolute part is read where the
    // result is at least 1, far from any cancellation.
    if ((tol.absolute == 0 || std::fabs(results[i]) >= 1) && err[i] > m.worst)
      m.worst = err[i], m.at = xs[i];
    if (err[i] > tol.limit())
      m.beyond = std::max(m.beyond, static_cast<double>((err[i] - tol.limit()) * u));
    if ((!ok || errnos[i] != 0) && ++failures <= 5) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "%s(%La = %.21Lg) = %La: %.3f long double ulps, errno %d",
                    k.name, xs[i], xs[i], results[i], err[i], errnos[i]);
      ADD_FAILURE() << buf << " (" << what << "; row \"" << tol.interval << "\", limit "
                    << tol.limit()
                    << (tol.absolute > 0 ? " plus " + std::to_string(tol.absolute) + " in value"
                                         : std::string())
                    << ", " << tol.why << ")";
    }
  }
  for (const auto& [t, m] : seen) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%s, %s, row \"%s\": %zu inputs, max %.3f long double ulps (limit %g) at %La",
                  k.name, what.c_str(), t->interval, m.count, m.worst, t->limit(), m.at);
    std::cout << line;
    if (t->absolute > 0)
      std::cout << "; max " << m.beyond << " in value beyond it (limit " << t->absolute << ")";
    std::cout << "\n";
  }
  EXPECT_EQ(failures, 0u) << k.name << ", " << what;
}

void PrintTo(const ld_kernel& k, std::ostream* os) { *os << k.name; }

class LongDoubleKernel : public ::testing::TestWithParam<ld_kernel> {};

// A fixed sample of each row: the limits are its own maxima, so that any
// change of a result on it beyond 2% of its worst error is seen. Larger
// explorations are vorna-accuracy's business.
TEST_P(LongDoubleKernel, WithinItsDeclaredErrorOnEachInterval) {
  const ld_kernel& k = GetParam();
  std::seed_seq seq{static_cast<unsigned>(k.f) + 1u, 64u,
                    static_cast<unsigned>(std::string(k.name).size())};
  std::mt19937_64 rng(seq);
  const std::size_t n = 20000;
  for (const ld_tolerance& iv : ld_tolerance_table) {
    if (std::string(iv.kernel) != k.name) continue;
    // Uniform long double arguments: a 64-bit fraction of the interval.
    std::vector<long double> xs(n);
    for (long double& x : xs) {
      const long double u = static_cast<long double>(rng() >> 1) * 0x1p-63L;
      x = iv.lo + (iv.hi - iv.lo) * u;
      if (k.f == function::tgamma || k.f == function::lgamma)
        if (x <= 0 && std::floor(x) == x) x = iv.lo + (iv.hi - iv.lo) * 0.5L;  // not a pole
    }
    judge_all(k, iv.interval, xs, &iv);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, LongDoubleKernel, ::testing::ValuesIn(kernels()),
                         [](const ::testing::TestParamInfo<ld_kernel>& info) {
                           return std::string(info.param.name);
                         });

std::vector<long double> both_signs(const std::vector<long double>& m) {
  std::vector<long double> v;
  for (long double x : m) {
    v.push_back(x);
    v.push_back(-x);
  }
  return v;
}

long double up(long double x) { return std::nextafter(x, HUGE_VALL); }
long double down(long double x) { return std::nextafter(x, -HUGE_VALL); }

// 256 arguments on each side of a switch between two forms at t: one ulp
// apart next to it, then geometrically further out to `span`. Either form
// is accurate only on its own side, so a switch that moved shows where the
// form that takes over is off, and wherever it is not, the result is
// still right.
std::vector<long double> around(long double t, long double span) {
  std::vector<long double> v;
  const long double ulp = std::nextafter(t, HUGE_VALL) - t;
  for (int k = 0; k < 256; ++k) {
    const long double d =
        k < 32 ? k * ulp : 32 * ulp * std::pow(span / (32 * ulp), (k - 32) / 223.0L);
    v.push_back(t - d);
    v.push_back(t + ulp + d);
  }
  return v;
}

// The inverse hyperbolic kernels from the bottom of the long double range
// to its top, next to 1 for acosh and atanh, and across every switch.
TEST(LongDoubleKernelGrids, InverseHyperbolic) {
  std::vector<long double> acosh_args, atanh_args;
  for (long double m : log_spread(-19, 4, 2000)) acosh_args.push_back(1 + m);
  for (long double m : log_spread(4, 4900, 600)) acosh_args.push_back(m);
  std::vector<long double> asinh_args = both_signs(log_spread(-4900, 4900, 3000));
  for (long double x : both_signs(log_spread(-12, 1, 1500))) asinh_args.push_back(x);
  atanh_args = both_signs(log_spread(-4900, -0.302, 2000));  // up to 0.4988
  for (long double m : log_spread(-18.5, -0.302, 1500)) {    // 1 - m, from 1 - 3e-19 down to 0.5012
    atanh_args.push_back(1 - m);
    atanh_args.push_back(m - 1);
  }
  std::vector<long double> acosh_switches, asinh_switches, atanh_switches;
  const long double inv_root_eps = 0x1.6a09e667f3bcc90ap+31L;
  for (const auto& [t, span] : {std::pair<long double, long double>{1 + ld_root_eps, 1e-10L},
                                {1.5L, 1e-3L},
                                {inv_root_eps, 1e3L}})
    for (long double x : around(t, span)) acosh_switches.push_back(x);
  for (const auto& [t, span] : {std::pair<long double, long double>{ld_forth_root_eps, 1e-8L},
                                {0.5L, 1e-3L},
                                {inv_root_eps, 1e3L}})
    for (long double x : around(t, span)) {
      asinh_switches.push_back(x);
      asinh_switches.push_back(-x);
    }
  for (const auto& [t, span] :
       {std::pair<long double, long double>{ld_forth_root_eps, 1e-8L}, {0.5L, 1e-3L}})
    for (long double x : around(t, span)) {
      atanh_switches.push_back(x);
      atanh_switches.push_back(-x);
    }
  judge_all(kernel_named("acosh"), "next to the switches", acosh_switches);
  judge_all(kernel_named("asinh"), "next to the switches", asinh_switches);
  judge_all(kernel_named("atanh"), "next to the switches", atanh_switches);
  judge_all(kernel_named("acosh"), "logarithmic grid", acosh_args);
  judge_all(kernel_named("asinh"), "logarithmic grid", asinh_args);
  judge_all(kernel_named("atanh"), "logarithmic grid", atanh_args);
}

// expm1's two fits over [-1/2, 1/2] (an even grid, and magnitudes from
// 1e-20 up), the exponential branch out to the end of the range, and
// sqrt1pm1 on both sides of |x| = 3/4.
TEST(LongDoubleKernelGrids, Expm1AndSqrt1pm1) {
  std::vector<long double> fit;
  for (int i = -2000; i <= 2000; ++i)
    if (i != 0) fit.push_back(0.5L * i / 2000);
  for (long double x : both_signs(log_spread(-20, -0.3, 400))) fit.push_back(x);
  for (long double x : around(0.5L, 1e-3L)) {
    fit.push_back(x);
    fit.push_back(-x);
  }
  judge_all(kernel_named("expm1_53"), "rational fit grid", fit);
  judge_all(kernel_named("expm1_64"), "rational fit grid", fit);
  std::vector<long double> branch;
  for (int i = 0; i <= 1000; ++i) {
    const long double m = 0.5L * std::pow(22712.0L, i / 1000.0L);  // 0.5 .. 11356
    if (m > 0.5L && m < 11356) {
      branch.push_back(m);
      branch.push_back(-m);
    }
  }
  branch.push_back(down(11356.0L));
  branch.push_back(-down(11356.0L));
  judge_all(kernel_named("expm1_53"), "exponential branch", branch);
  judge_all(kernel_named("expm1_64"), "exponential branch", branch);
  std::vector<long double> s;
  for (int i = -999; i <= 3000; ++i)
    if (i != 0) s.push_back(i / 1000.0L);
  for (long double x : both_signs(log_spread(-19, -1, 300))) s.push_back(x);
  // Next to the switch at +-3/4, 64 long doubles on each side.
  for (long double edge : {0.75L, -0.75L}) {
    long double in = edge, out = edge;
    for (int k = 0; k < 64; ++k) {
      s.push_back(in);
      out = edge > 0 ? up(out) : down(out);
      s.push_back(out);
      in = edge > 0 ? down(in) : up(in);
    }
  }
  judge_all(kernel_named("sqrt1pm1"), "grid", s);
}

// The long double expm1's table form (0.5 < |x| <= 708) next to its
// switches, held to 0.51 ulps where its rows allow 1.02: a fault in the
// exactly carried part 2^k T_hi - 1 moves results by up to half an ulp,
// which only a bound this close shows. The switches: |x| = 0.5, -46 (below
// it the result is -1), 708 (above it exp(x) - 1), k = 63 and 64 (where the
// subtraction of 1 stops being exact and the -1 joins the rest), and the
// points where the reduced integer n = 256 k + j rounds the other way, on
// both sides of the table's wrap from j = 255 to j = 0 and between them.
TEST(LongDoubleKernelGrids, Expm1TableFormNextToItsSwitches) {
  const long double step = 0x1.62e42fefa39ef358p-1L / 256;  // ln2/256
  std::vector<long double> t = {0.5L, -0.5L, -46.0L, 708.0L};
  for (int n : {256 * 63, 256 * 64, 256 * 65, 256 * 1021, 256 * 2, 256 * -2, 256 * -60, 200, -200,
                256 * 40 + 128, 256 * -20 + 77})
    t.push_back((n - 0.5L) * step);
  std::vector<long double> xs;
  for (long double s : t)
    for (long double x : around(s, std::fabs(s) * 1e-9L))
      if (std::fabs(x) > 0.5L && x <= 708) xs.push_back(x);
  const ld_tolerance table_form{
      "expm1_64", "table form next to its switches",      -708, 708, false, 0.51,
      0,          "one rounding and terms below 2^-7 ulp"};
  judge_all(kernel_named("expm1_64"), "table form switches", xs, &table_form);
}

// Both erf kernels on an even grid over each interval and its upper end:
// erf below 0.5 and erfc from 0.5 on (the function each interval
// approximates directly), the 64-bit one out to 106.5, where erfc is still
// normal in long double.
TEST(LongDoubleKernelGrids, Erf) {
  struct iv {
    long double lo, hi;
    bool with53;
  } intervals[] = {{1e-10L, 0.5L, true}, {0.5L, 1.5L, true},  {1.5L, 2.5L, true},
                   {2.5L, 4.5L, true},   {4.5L, 28.0L, true}, {28.0L, 106.5L, false}};
  for (const iv& v : intervals) {
    std::vector<long double> zs;
    const int steps = 2000;
    for (int i = 0; i <= steps; ++i)
      zs.push_back(i < steps ? v.lo + (v.hi - v.lo) * i / steps : std::nextafter(v.hi, 0.0L));
    const bool complement = v.lo >= 0.5L;
    if (v.with53) judge_all(kernel_named(complement ? "erfc53" : "erf53"), "even grid", zs);
    judge_all(kernel_named(complement ? "erfc64" : "erf64"), "even grid", zs);
  }
}

// What the fit of interval k of an erf kernel approximates, at its variable t.
void erf_fit_target(int k, long double t, mpfr_number& out) {
  mpfr_number z(t), e;
  if (k == 1) {  // erf(z)/z with z = sqrt(t)
    mpfr_sqrt(z.v, z.v, MPFR_RNDN);
    mpfr_erf(out.v, z.v, MPFR_RNDN);
    mpfr_div(out.v, out.v, z.v, MPFR_RNDN);
    return;
  }
  if (k == 5)
    mpfr_ui_div(z.v, 1, z.v, MPFR_RNDN);
  else
    mpfr_add_d(z.v, z.v, k == 2 ? 0.5 : k == 3 ? 1.5 : 3.5, MPFR_RNDN);
  mpfr_erfc(out.v, z.v, MPFR_RNDN);  // erfc(z) z exp(z^2)
  mpfr_mul(out.v, out.v, z.v, MPFR_RNDN);
  mpfr_sqr(e.v, z.v, MPFR_RNDN);
  mpfr_exp(e.v, e.v, MPFR_RNDN);
  mpfr_mul(out.v, out.v, e.v, MPFR_RNDN);
}

template <int Bits>
long double erf_fit(int k, long double t) {
  using fits = vm::detail::erf_fits<long double, Bits>;
  if constexpr (Bits == 53) {
    if (k == 1) return fits::fit1(t);
    if (k == 2) return fits::fit2(t);
  }
  switch (k) {
    case 3:
      return fits::fit3(t);
    case 4:
      return fits::fit4(t);
    default:
      return fits::fit5(t);
  }
}

// Each fit of both erf kernels over its interval (evenly spaced, the first
// one geometrically in t = z^2), without the factor exp(-z^2)/z whose own
// rounding would hide a small change of the fit.
TEST(LongDoubleKernelGrids, ErfFitsAgainstWhatTheyApproximate) {
  for (const fit_tolerance& row : erf_fit_tolerance_table) {
    const bool is53 = std::string(row.kernel) == "erf53";
    const int n = 20000;
    std::vector<double> err(n + 1);
    std::vector<long double> ts(n + 1);
    for (int i = 0; i <= n; ++i)
      ts[i] = row.fit == 1
                  ? row.t_lo * std::pow(row.t_hi / row.t_lo, static_cast<long double>(i) / n)
                  : row.t_lo + (row.t_hi - row.t_lo) * i / n;
    parallel_for(ts.size(), 0, [&](std::size_t i) {
      mpfr_number exact;
      erf_fit_target(row.fit, ts[i], exact);
      err[i] =
          long_double_ulps(is53 ? erf_fit<53>(row.fit, ts[i]) : erf_fit<64>(row.fit, ts[i]), exact);
    });
    std::size_t worst = 0;
    for (std::size_t i = 0; i < err.size(); ++i)
      if (err[i] > err[worst]) worst = i;
    std::printf("%s fit %d: max %.3f long double ulps (limit %g) at t = %La\n", row.kernel, row.fit,
                err[worst], row.ulps, ts[worst]);
    EXPECT_LE(err[worst], row.ulps)
        << row.kernel << " fit " << row.fit << " at t = " << static_cast<double>(ts[worst]);
  }
}

// cbrt's long double iterate at random doubles over the whole range.
TEST(LongDoubleKernelGrids, Cbrt) {
  std::mt19937_64 gen(20240531);
  std::vector<long double> xs;
  for (int i = 0; i < 20000; ++i) {
    const double x = vorna::math::tools::double_of(gen() & 0x7fffffffffffffffULL);
    if (std::isfinite(x) && x != 0) xs.push_back(x);
  }
  judge_all(kernel_named("cbrt"), "random doubles", xs);
}

// lgamma's small-argument fits and the recurrence into them, their ends,
// and the large arguments to 1e4000.
TEST(LongDoubleKernelGrids, Lgamma) {
  std::vector<long double> small = geometric(ld_root_eps, 15, 3000);
  for (long double z :
       {1.5L, 1.5L + 0x1p-63L, 2.0L - 0x1p-63L, 2.0L + 0x1p-62L, 3.0L - 0x1p-62L, 1.0L + 0x1p-63L,
        1.0L - 0x1p-64L, 1.0L + 0x1p-20L, 2.0L - 0x1p-20L, 2.5L, 1.25L, 1.75L})
    small.push_back(z);
  judge_all(kernel_named("lgamma"), "small arguments", small);
  std::vector<long double> large = geometric(15, 1e4000L, 2000);
  large.push_back(150.25L);
  judge_all(kernel_named("lgamma"), "large arguments", large);
}

}  // namespace
