#include "accuracy_catalogue.hpp"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>

#include "export_list.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace testing {
namespace {

namespace tools = vorna::math::tools;

const double inf = std::numeric_limits<double>::infinity();

// The kernels compare a long double argument with long double thresholds;
// the double nearest each is where the neighbours are taken.
const double root_eps = static_cast<double>(tools::root_epsilon<long double>());
const double forth_root_eps = static_cast<double>(tools::forth_root_epsilon<long double>());
const double inv_root_eps = static_cast<double>(1.0L / tools::root_epsilon<long double>());

bool no_error(double) { return false; }
bool below_one(double x) { return x < 1.0; }
bool outside_unit(double x) { return std::fabs(x) > 1.0; }
bool below_minus_one(double x) { return x < -1.0; }
// Γ has poles at 0 and the negative integers (and -∞ is a limit of them).
bool gamma_pole(double x) { return x <= 0.0 && std::floor(x) == x; }

std::vector<input> points(std::initializer_list<double> xs) {
  std::vector<input> v;
  for (double x : xs) v.push_back({x, 0.0});
  return v;
}

std::vector<function_entry> build() {
  std::vector<function_entry> c;
  const double big = DBL_MAX;
  c.push_back({function::acosh,
               1,
               vorna_acosh,
               ::acosh,
               nullptr,
               nullptr,
               below_one,
               {{"series sqrt(2y)(1 - y/12 + 3y^2/160), x - 1 < 2^-31.5", 1.0, 1.0 + root_eps},
                {"log1p(y + sqrt(y^2 + 2y)), x < 1.5", 1.0 + root_eps, 1.5},
                {"log(x + sqrt(x^2 - 1)), 1.5 <= x <= 2^31.5, near its start", 1.5, 16.0},
                {"log(x + sqrt(x^2 - 1)), 1.5 <= x <= 2^31.5", 1.5, inv_root_eps},
                {"log(x) + ln 2, x > 2^31.5", inv_root_eps, big}},
               points({1.0, 1.0 + root_eps, 1.5, inv_root_eps, big}),
               symmetry::none,
               1.0,
               inf});
  c.push_back({function::asinh,
               1,
               vorna_asinh,
               ::asinh,
               nullptr,
               nullptr,
               no_error,
               {{"x and x - x^3/6, |x| < 2^-15.75", -forth_root_eps, forth_root_eps},
                {"log1p(x + sqrt1pm1(x^2)), |x| < 0.5", forth_root_eps, 0.5},
                {"log1p(x + sqrt1pm1(x^2)), negative", -0.5, -forth_root_eps},
                {"log(x + sqrt(x^2 + 1)), 0.5 <= |x| <= 2^31.5, near its start", 0.5, 16.0},
                {"log(x + sqrt(x^2 + 1)), 0.5 <= |x| <= 2^31.5", 0.5, inv_root_eps},
                {"log(x) + ln 2 + 1/(4x^2), |x| > 2^31.5", inv_root_eps, big}},
               points({root_eps, forth_root_eps, 0.5, inv_root_eps, -root_eps, -forth_root_eps,
                       -0.5, -inv_root_eps}),
               symmetry::odd,
               -inf,
               inf});
  c.push_back({function::atanh,
               1,
               vorna_atanh,
               ::atanh,
               nullptr,
               nullptr,
               outside_unit,
               {{"x and x + x^3/3, |x| < 2^-15.75", -forth_root_eps, forth_root_eps},
                {"(log1p(x) - log1p(-x))/2, |x| < 0.5", -0.5, 0.5},
                {"log((1 + x)/(1 - x))/2, 0.5 <= x < 1", 0.5, 1.0},
                {"log((1 + x)/(1 - x))/2, -1 < x <= -0.5", -1.0, -0.5}},
               points({root_eps, forth_root_eps, 0.5, 1.0, -root_eps, -forth_root_eps, -0.5, -1.0}),
               symmetry::odd,
               -1.0,
               1.0});
  c.push_back({function::cbrt,
               1,
               vorna_cbrt,
               ::cbrt,
               nullptr,
               nullptr,
               no_error,
               {{"one binade of each remainder class, [1/8, 8)", 0.125, 8.0},
                {"negative, (-8, -1/8]", -8.0, -0.125},
                {"moderate, |x| < 1000", -1000.0, 1000.0}},
               // frexp binades begin at powers of two; the scaling by 2^q switches
               // from a shifted integer to ldexp at |q| = 64, i.e. e = +-192.
               points({0.5, 1.0, 2.0, 4.0, 8.0, 0x1p-1022, 0x1p-1074, 0x1p+191, 0x1p+192, 0x1p-192,
                       0x1p-193, 0x1p-194, 0x1p-195, big, -1.0, -0.5}),
               symmetry::odd,
               -inf,
               inf});
  c.push_back({function::erf,
               1,
               vorna_erf,
               ::erf,
               nullptr,
               nullptr,
               no_error,
               {{"z (1.125 + c), z < 1e-10", -1e-10, 1e-10},
                {"z (Y + P(z^2)/Q(z^2)), z < 0.5", -0.5, 0.5},
                {"1 - erfc, [0.5, 1.5)", 0.5, 1.5},
                {"1 - erfc, [1.5, 2.5)", 1.5, 2.5},
                {"1 - erfc, [2.5, 4.5)", 2.5, 4.5},
                {"1 - erfc, [4.5, 5.8)", 4.5, 5.80000019073486328125},
                {"negative, (-5.8, -0.5]", -5.8, -0.5}},
               points({1e-10, 0.5, 1.5, 2.5, 4.5, 5.80000019073486328125, 0x1p-1022, -1e-10, -0.5,
                       -1.5, -2.5, -4.5, -5.80000019073486328125}),
               symmetry::odd,
               -inf,
               inf});
  c.push_back({function::erfc,
               1,
               vorna_erfc,
               ::erfc,
               nullptr,
               nullptr,
               no_error,
               {{"1 - erf, [0, 0.5)", 0.0, 0.5},
                {"1 + erf(-z), [-0.5, 0)", -0.5, 0.0},
                {"2 - erfc(-z), z < -0.5", -6.0, -0.5},
                {"exp(-z^2)/z (Y + R), [0.5, 1.5)", 0.5, 1.5},
                {"exp(-z^2)/z (Y + R), [1.5, 2.5)", 1.5, 2.5},
                {"exp(-z^2)/z (Y + R), [2.5, 4.5)", 2.5, 4.5},
                {"exp(-z^2)/z (Y + R(1/z)), [4.5, 26.5)", 4.5, 26.5},
                {"subnormal results, [26.5, 28)", 26.5, 28.0}},
               points({1e-10, 0.5, 1.5, 2.5, 4.5, 5.80000019073486328125, 26.5, 27.0, 27.25, 28.0,
                       -1e-10, -0.5}),
               symmetry::none,
               -inf,
               inf});
  c.push_back({function::expm1,
               1,
               vorna_expm1,
               ::expm1,
               nullptr,
               nullptr,
               no_error,
               {{"x Y + x P(x)/Q(x), |x| <= 0.5", -0.5, 0.5},
                {"exp(x) - 1, 0.5 < x < 709.8", 0.5, 709.78},
                {"exp(x) - 1, -45 < x < -0.5", -45.0, -0.5},
                {"exp(x) - 1 rounding to -1, x < -45", -11356.0, -45.0}},
               points({0.5, -0.5, 0x1p-63, -0x1p-63, 709.782712893384, -11356.0, 1.0, -1.0}),
               symmetry::none,
               -inf,
               inf});
  c.push_back({function::log1p,
               1,
               vorna_log1p,
               ::log1p,
               nullptr,
               nullptr,
               below_minus_one,
               {{"(-1, -0.5]", -1.0, -0.5}, {"[-0.5, 0.5]", -0.5, 0.5}, {"[0.5, 1e6]", 0.5, 1e6}},
               points({-1.0, 0.0, -0.5, 0.5, 1.0, big}),
               symmetry::none,
               -1.0,
               inf});
  c.push_back({function::hypot,
               2,
               nullptr,
               nullptr,
               vorna_hypot,
               ::hypot,
               no_error,
               {{"x sqrt(1 + (y/x)^2), both in [0, 1]", 0.0, 1.0, 0.0, 1.0},
                {"mixed signs, [-1e3, 1e3]^2", -1e3, 1e3, -1e3, 1e3},
                {"y below x eps, x in [1, 2], y in [0, 2^-50]", 1.0, 2.0, 0.0, 0x1p-50},
                {"near overflow, [1e307, 1.7e308]^2", 1e307, 1.7e308, 1e307, 1.7e308},
                {"subnormal, [0, 2^-1022]^2", 0.0, 0x1p-1022, 0.0, 0x1p-1022}},
               // y = x eps is the switch to returning x; the hypotenuse
               // overflows at 2^1024/sqrt(2) for x = y.
               {{1.0, 0x1p-52},
                {1.5, 1.5 * 0x1p-52},
                {0x1.6a09e667f3bccp+1023, 0x1.6a09e667f3bccp+1023},
                {0x1p-1074, 0x1p-1074},
                {3.0, 4.0}},
               symmetry::none,
               -inf,
               inf});
  c.push_back(
      {function::tgamma,
       1,
       vorna_tgamma,
       ::tgamma,
       nullptr,
       nullptr,
       gamma_pole,
       {{"1/z - euler, 0 < z < 2^-31.5", 0.0, root_eps},
        {"Lanczos, (0, 1)", root_eps, 1.0},
        {"Lanczos, [1, 20]", 1.0, 20.0},
        {"Lanczos, [20, 171.6]", 20.0, 171.62},
        {"shift by 1/z, (-1, 0)", -1.0, 0.0},
        {"shift by 1/z, (-20, -1)", -20.0, -1.0},
        {"reflection, [-171, -20]", -171.0, -20.0},
        {"reflection, subnormal and underflowing results, [-190, -171]", -190.0, -171.0}},
       points(
           {root_eps, 1.0,   2.0,  3.0,  10.0,  20.0,   169.0,  170.0,  171.0,  171.62437695630271,
            -20.0,    -19.0, -1.0, -2.0, -21.0, -170.0, -171.0, -177.0, -184.0, -185.0}),
       symmetry::none,
       -inf,
       inf});
  c.push_back(
      {function::lgamma,
       1,
       vorna_lgamma,
       ::lgamma,
       nullptr,
       nullptr,
       gamma_pole,
       {{"-log|1/z - euler|, |z| < 2^-31.5", -root_eps, root_eps},
        {"recurrence from (0, 1) into [1, 1.5]", root_eps, 1.0},
        {"(z-1)(z-2)(Y + R(z - 1)), [1, 1.5]", 1.0, 1.5},
        {"(z-1)(z-2)(Y + R(2 - z)), (1.5, 2)", 1.5, 2.0},
        {"(z-2)(z+1)(Y + R(z - 2)), [2, 3)", 2.0, 3.0},
        {"recurrence down into [2, 3), [3, 15)", 3.0, 15.0},
        {"log(tgamma(z)), [15, 100)", 15.0, 100.0},
        {"Lanczos, log form, [100, 1e6]", 100.0, 1e6},
        {"Lanczos, log form, [1e6, 1e305]", 1e6, 1e305},
        {"reflection, (-1, 0)", -1.0, -root_eps},
        {"reflection, (-20, -1)", -20.0, -1.0},
        {"reflection, (-1e6, -20)", -1e6, -20.0}},
       points({-root_eps, root_eps, 0x1p-63, 1.0, 1.5, 2.0, 3.0, 15.0, 100.0, -1.0, -2.0, -3.0}),
       symmetry::none,
       -inf,
       inf});
  // The gamma functions change method at every integer: the factorial table
  // for tgamma's positive integers, the poles and the sign changes of Γ at
  // the negative ones.
  for (function_entry& e : c) {
    if (e.f == function::tgamma) {
      for (int n = 1; n <= 171; ++n) e.thresholds.push_back({static_cast<double>(n), 0.0});
      for (int n = 1; n <= 190; ++n) e.thresholds.push_back({-static_cast<double>(n), 0.0});
    }
    if (e.f == function::lgamma) {
      for (int n = 1; n <= 20; ++n) e.thresholds.push_back({static_cast<double>(n), 0.0});
      for (int n = 1; n <= 40; ++n) e.thresholds.push_back({-static_cast<double>(n), 0.0});
    }
  }
  return c;
}

}  // namespace

// Every function of the catalogue is an export of the list, with the
// signature the catalogue calls it by.
void check_against_the_list(const std::vector<function_entry>& c) {
  namespace exports = vorna::math::exports;
  for (const function_entry& e : c) {
    const exports::row* r = exports::find(name(e.f));
    const exports::signature expected =
        e.arity == 2 ? exports::signature::d_dd : exports::signature::d_d;
    if (!r || r->signature != expected) {
      std::fprintf(
          stderr,
          "accuracy catalogue: %s is not an export of the list with %d double argument(s)\n",
          name(e.f), e.arity);
      std::abort();
    }
  }
}

const std::vector<function_entry>& catalogue() {
  static const std::vector<function_entry> c = [] {
    std::vector<function_entry> v = build();
    check_against_the_list(v);
    return v;
  }();
  return c;
}

const function_entry* find(function f) {
  for (const function_entry& e : catalogue())
    if (e.f == f) return &e;
  return nullptr;
}

bool function_by_name(const std::string& s, function& f) {
  for (function g : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma})
    if (s == name(g)) {
      f = g;
      return true;
    }
  return false;
}

double call_vorna(const function_entry& e, const input& in) {
  return e.arity == 2 ? e.vorna2(in.x, in.y) : e.vorna1(in.x);
}

double call_libm(const function_entry& e, const input& in) {
  return e.arity == 2 ? e.libm2(in.x, in.y) : e.libm1(in.x);
}

double uniform_bits(std::mt19937_64& rng) {
  const std::uint64_t bits = rng();
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

input sample_domain(const function_entry& e, std::mt19937_64& rng) {
  auto draw = [&] {
    for (;;) {
      const double x = uniform_bits(rng);
      if (std::isnan(x) || (x >= e.domain_lo && x <= e.domain_hi)) return x;
    }
  };
  input in;
  in.x = draw();
  if (e.arity == 2) in.y = draw();
  return in;
}

input sample_interval(const function_entry& e, const interval& iv, std::mt19937_64& rng) {
  // lo + (hi - lo) u can overflow for the widest boxes; interpolate instead.
  auto draw = [&](double lo, double hi) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    const double v = lo * (1.0 - u) + hi * u;
    return std::fmin(std::fmax(v, lo), hi);
  };
  input in;
  in.x = draw(iv.x_lo, iv.x_hi);
  if (e.arity == 2) in.y = draw(iv.y_lo, iv.y_hi);
  return in;
}

std::vector<input> threshold_neighbours(const function_entry& e, int k) {
  std::vector<input> out;
  auto keep = [&](const input& in) {
    if (std::isnan(in.x) || std::isinf(in.x)) return;
    if (in.x < e.domain_lo || in.x > e.domain_hi || e.reported_error(in.x)) return;
    out.push_back(in);
  };
  auto step = [](double v, long n) {
    const double dir = n > 0 ? inf : -inf;
    for (long i = 0; i < (n > 0 ? n : -n); ++i) v = std::nextafter(v, dir);
    return v;
  };
  for (const input& t : e.thresholds) {
    for (long n = -k; n <= k; ++n) {
      if (e.arity == 2) {
        // Move y against a fixed x, and both together.
        keep({t.x, step(t.y, n)});
        keep({step(t.x, n), step(t.y, n)});
      } else {
        keep({step(t.x, n), 0.0});
      }
    }
    // Further out: 2^j ulps either side, still inside the same branch for
    // the first few and across in the next.
    for (int j = 4; j <= 40; j += 4) {
      const double d = std::ldexp(1.0, j);
      for (int s : {-1, 1}) {
        const double u = e.arity == 2 ? t.y : t.x;
        const int ex = u == 0.0 ? -1074 : std::ilogb(u) - 52;
        const double moved = u + s * d * std::ldexp(1.0, std::max(ex, -1074));
        if (e.arity == 2)
          keep({t.x, moved});
        else
          keep({moved, 0.0});
      }
    }
  }
  return out;
}

void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& body,
                  const std::function<void(std::size_t)>& progress) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<bool> reporting{false};
  constexpr std::size_t chunk = 64;
  auto work = [&] {
    for (;;) {
      const std::size_t begin = next.fetch_add(chunk);
      if (begin >= n) break;
      const std::size_t end = std::min(n, begin + chunk);
      for (std::size_t i = begin; i < end; ++i) body(i);
      const std::size_t d = done.fetch_add(end - begin) + (end - begin);
      // Whichever thread finds the reporter free reports.
      if (progress && !reporting.exchange(true)) {
        progress(d);
        reporting.store(false);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (progress) progress(n);
}

std::vector<double> measure(const function_entry& e, const std::vector<input>& inputs, bool libm,
                            unsigned threads) {
  std::vector<double> err(inputs.size());
  parallel_for(inputs.size(), threads, [&](std::size_t i) {
    const input& in = inputs[i];
    const double r = libm ? call_libm(e, in) : call_vorna(e, in);
    err[i] = ulps(e.f, r, in.x, in.y);
  });
  return err;
}

std::string hard_case_dir(const std::string& default_dir) {
  const char* env = std::getenv("VORNA_HARDCASES_DIR");
  return env && *env ? std::string(env) : default_dir;
}

namespace {

bool parse_value(const std::string& text, double& v) {
  std::string t;
  for (char ch : text)
    if (ch != ' ' && ch != '\t' && ch != '\r') t += ch;
  if (t == "+inf" || t == "inf") return v = inf, true;
  if (t == "-inf") return v = -inf, true;
  if (t == "+nan" || t == "nan" || t == "+snan" || t == "snan") return v = std::nan(""), true;
  if (t == "-nan" || t == "-snan") return v = -std::nan(""), true;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && !t.empty();
}

}  // namespace

std::vector<input> hard_cases(const function_entry& e, const std::string& default_dir,
                              bool& found) {
  std::vector<input> out;
  std::ifstream file(hard_case_dir(default_dir) + "/" + name(e.f) + ".wc");
  found = static_cast<bool>(file);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    input in;
    if (e.arity == 2) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      if (!parse_value(line.substr(0, comma), in.x) || !parse_value(line.substr(comma + 1), in.y))
        continue;
      // hypot is even in each argument and symmetric: every sign and order.
      for (double a : {in.x, -in.x})
        for (double b : {in.y, -in.y}) {
          out.push_back({a, b});
          out.push_back({b, a});
        }
      continue;
    }
    // A trailing ", ERANGE" marks an overflowing input; the value is the first field.
    if (!parse_value(line.substr(0, line.find(',')), in.x)) continue;
    out.push_back(in);
    if (e.sym != symmetry::none && !std::isnan(in.x)) out.push_back({-in.x, 0.0});
  }
  // Inputs outside the domain (the other sign of an even function, say)
  // and reported errors belong to the error-contract tests.
  std::vector<input> kept;
  for (const input& in : out)
    if (std::isnan(in.x) ||
        ((in.x >= e.domain_lo && in.x <= e.domain_hi) && !e.reported_error(in.x)))
      kept.push_back(in);
  return kept;
}

}  // namespace testing
}  // namespace vorna
