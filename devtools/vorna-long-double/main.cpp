// vorna-long-double: the accuracy of the library's long double kernels
// beside the C library's long double functions, in long double ulps
// against MPFR, on the same inputs.
//
//   vorna-long-double [--function F]... [--samples N] [--seed S]
//                     [--threads T] [--hard-cases DIR] [--format md|tsv]
//                     [--intervals]
//
// For each function (acosh, asinh, atanh, cbrt, erf, erfc, expm1, log1p,
// tgamma, lgamma and hypot) it draws a
// reproducible sample of N long double arguments: half uniform over the bit
// patterns of the long double domain (every binade of the x87 format), half
// uniform in value over the working intervals of the long double kernel,
// an equal share each. It adds the hard-to-round inputs of the folder (the
// files are for double, and every double is a long double input; both
// signs where the function is odd). The library's result is the policy
// template with a long double argument and the C policy in the library's
// modes (templates.hpp), and for hypot the library's export vorna_hypotl;
// the C library's is acoshl, ..., lgammal_r and hypotl. Each error is |result - f(x)| in ulps of
// the exact value in the x87 format (support/mpfr_reference.hpp, the exact value with 256 bits); an
// input at which the library reports a domain or pole error (EDOM) is the error contract's and is
// passed over.
//
// The table gives, for each function and each library, the largest error
// on the sample, on the hard cases and on both, with the input of the
// largest; --intervals adds a row for the bit-pattern half of the sample and
// for each working interval. Exit status: 0 when the library's largest error is no more than
// the C library's for every function measured in both, 1 when one is more,
// 2 for a usage error.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "mpfr_reference.hpp"
#include "templates.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::function;

const long double inf = std::numeric_limits<long double>::infinity();

// A box sampled uniformly in value, named after what the kernel does there;
// for hypot both arguments are drawn from it.
struct interval {
  const char* name;
  long double lo, hi;
};

struct ld_function {
  function f;
  long double (*ours)(long double);  // null: no long double kernel yet
  long double (*glibc)(long double);
  long double (*glibc2)(long double, long double);
  // Inputs at which the library reports a domain or pole error.
  bool (*reported_error)(long double x);
  long double domain_lo, domain_hi;
  std::vector<interval> intervals;
  // The library's function of two arguments (hypot's export).
  long double (*ours2)(long double, long double) = nullptr;

  bool measured() const { return ours || ours2; }
};

bool no_error(long double) { return false; }
bool below_one(long double x) { return x < 1; }
bool outside_unit(long double x) { return std::fabs(x) >= 1; }
bool below_minus_one(long double x) { return x <= -1; }
bool gamma_pole(long double x) { return x <= 0 && std::floor(x) == x; }

long double glibc_lgamma(long double x) {
  int sign;
  return lgammal_r(x, &sign);
}

// The kernels' long double thresholds: root_epsilon 2^-31.5, its square
// root 2^-15.75, and their inverses.
const long double root_eps = 0x1.6a09e667f3bcc908p-32L;
const long double forth_root_eps = 0x1.306fe0a31b7152dep-16L;
const long double inv_root_eps = 1 / root_eps;

std::vector<ld_function> functions() {
  using namespace vorna::testing;
  return {
      {function::acosh,
       vorna_ld_template_acosh,
       ::acoshl,
       nullptr,
       below_one,
       1,
       inf,
       {{"series, x - 1 < 2^-31.5", 1, 1 + root_eps},
        {"log1p(y + sqrt(y^2 + 2y)), x < 1.5", 1 + root_eps, 1.5L},
        {"log(x + sqrt(x^2 - 1)), [1.5, 16]", 1.5L, 16},
        {"log(x + sqrt(x^2 - 1)), up to 2^31.5", 1.5L, inv_root_eps},
        {"log(x) + ln 2, beyond 2^31.5", inv_root_eps, 1e30L}}},
      {function::asinh,
       vorna_ld_template_asinh,
       ::asinhl,
       nullptr,
       no_error,
       -inf,
       inf,
       {{"x - x^3/6, |x| < 2^-15.75", -forth_root_eps, forth_root_eps},
        {"log1p(x + sqrt1pm1(x^2)), |x| < 0.5", -0.5L, 0.5L},
        {"log(x + sqrt(x^2 + 1)), [0.5, 16]", 0.5L, 16},
        {"log(x + sqrt(x^2 + 1)), up to 2^31.5", 0.5L, inv_root_eps},
        {"log(x) + ln 2 + 1/(4x^2), beyond 2^31.5", inv_root_eps, 1e30L}}},
      {function::atanh,
       vorna_ld_template_atanh,
       ::atanhl,
       nullptr,
       outside_unit,
       -1,
       1,
       {{"x + x^3/3, |x| < 2^-15.75", -forth_root_eps, forth_root_eps},
        {"(log1p(x) - log1p(-x))/2, |x| < 0.5", -0.5L, 0.5L},
        {"log((1 + x)/(1 - x))/2, [0.5, 1)", 0.5L, 1},
        {"log((1 + x)/(1 - x))/2, (-1, -0.5]", -1, -0.5L}}},
      {function::cbrt,
       vorna_ld_template_cbrt,
       ::cbrtl,
       nullptr,
       no_error,
       -inf,
       inf,
       {{"each remainder class, [1/8, 8)", 0.125L, 8},
        {"negative, (-8, -1/8]", -8, -0.125L},
        {"moderate, |x| < 1000", -1000, 1000}}},
      {function::erf,
       vorna_ld_template_erf,
       ::erfl,
       nullptr,
       no_error,
       -inf,
       inf,
       {{"product form, |z| < 1e-10", -1e-10L, 1e-10L},
        {"z (Y + R(z^2)), |z| < 0.5", -0.5L, 0.5L},
        {"1 - erfc, [0.5, 1.5)", 0.5L, 1.5L},
        {"1 - erfc, [1.5, 2.5)", 1.5L, 2.5L},
        {"1 - erfc, [2.5, 4.5)", 2.5L, 4.5L},
        {"1 - erfc, [4.5, 6.4)", 4.5L, 6.4L},
        {"negative, (-6.4, -0.5]", -6.4L, -0.5L}}},
      {function::erfc,
       vorna_ld_template_erfc,
       ::erfcl,
       nullptr,
       no_error,
       -inf,
       inf,
       {{"1 - erf, [0, 0.5)", 0, 0.5L},
        {"1 + erf(-z), [-0.5, 0)", -0.5L, 0},
        {"2 - erfc(-z), z < -0.5", -7, -0.5L},
        {"exp(-z^2)/z (Y + R), [0.5, 1.5)", 0.5L, 1.5L},
        {"exp(-z^2)/z (Y + R), [1.5, 2.5)", 1.5L, 2.5L},
        {"exp(-z^2)/z (Y + R), [2.5, 4.5)", 2.5L, 4.5L},
        {"exp(-z^2)/z (Y + R(1/z)), [4.5, 106)", 4.5L, 106},
        {"subnormal results, [106, 107]", 106, 107}}},
      {function::expm1,
       vorna_ld_template_expm1,
       ::expm1l,
       nullptr,
       no_error,
       -inf,
       inf,
       {{"x Y + x R(x), |x| <= 0.5", -0.5L, 0.5L},
        {"table form to 708, exp(x) - 1 beyond, 0.5 < x < 11356.5", 0.5L, 11356.5L},
        {"table form, -45 < x < -0.5", -45, -0.5L},
        {"rounding to -1, x < -45", -11400, -45}}},
      {function::log1p,
       vorna_ld_template_log1p,
       ::log1pl,
       nullptr,
       below_minus_one,
       -1,
       inf,
       {{"(-1, -0.5]", -1, -0.5L},
        {"[-0.5, 0.5]", -0.5L, 0.5L},
        {"[0.5, 1e6]", 0.5L, 1e6L},
        {"[1e6, 1e4900]", 1e6L, 1e4900L}}},
      {function::hypot,
       nullptr,
       nullptr,
       ::hypotl,
       no_error,
       -inf,
       inf,
       {{"both in [0, 1]", 0, 1},
        {"mixed signs, [-1e3, 1e3]", -1e3L, 1e3L},
        {"near overflow, [1e4931, 1.18e4932]", 1e4931L, 1.18e4932L},
        {"subnormal, [0, 2^-16382]", 0, 0x1p-16382L}},
       vorna_hypotl},
      {function::tgamma,
       vorna_ld_template_tgamma,
       ::tgammal,
       nullptr,
       gamma_pole,
       -inf,
       inf,
       {{"1/z - euler, 0 < z < 2^-31.5", 0, root_eps},
        {"Lanczos, (0, 1)", root_eps, 1},
        {"Lanczos, [1, 20]", 1, 20},
        {"Lanczos, [20, 171.6]", 20, 171.62L},
        {"Lanczos, split power, [171.6, 1755.5]", 171.62L, 1755.5L},
        {"shift by 1/z, (-1, 0)", -1, 0},
        {"shift by 1/z, (-20, -1)", -20, -1},
        {"reflection, [-171, -20]", -171, -20},
        {"reflection, [-1755, -171]", -1755, -171},
        {"reflection, subnormal and underflowing results, [-1770, -1755]", -1770, -1755}}},
      {function::lgamma,
       vorna_ld_template_lgamma,
       glibc_lgamma,
       nullptr,
       gamma_pole,
       -inf,
       inf,
       {{"-log|1/z - euler|, |z| < 2^-31.5", -root_eps, root_eps},
        {"recurrence from (0, 1) into [1, 1.5]", root_eps, 1},
        {"(z-1)(z-2)(Y + R(z - 1)), [1, 1.5]", 1, 1.5L},
        {"(z-1)(z-2)(Y + R(2 - z)), (1.5, 2)", 1.5L, 2},
        {"(z-2)(z+1)(Y + R(z - 2)), [2, 3)", 2, 3},
        {"recurrence down into [2, 3), [3, 15)", 3, 15},
        {"log(tgamma(z)), [15, 100)", 15, 100},
        {"Lanczos, log form, [100, 1e6]", 100, 1e6L},
        {"Lanczos, log form, [1e6, 1e4900]", 1e6L, 1e4900L},
        {"reflection, (-1, 0)", -1, -root_eps},
        {"reflection, (-20, -1)", -20, -1},
        {"reflection, (-1e6, -20)", -1e6L, -20}}},
  };
}

// Any finite or infinite x87 value (or a NaN) with equal probability for
// each bit pattern of sign, exponent and fraction: the explicit integer bit
// is set for the normal exponents and clear for the subnormal one, so that
// no pattern the format does not produce (an unnormal) is drawn.
long double uniform_bits(std::mt19937_64& rng) {
  const std::uint64_t fraction = rng() >> 1;
  const std::uint64_t top = rng();
  const std::uint16_t exponent = static_cast<std::uint16_t>(top & 0x7fff);
  const std::uint16_t sign = static_cast<std::uint16_t>((top >> 15) & 1);
  const std::uint64_t significand = fraction | (exponent != 0 ? std::uint64_t{1} << 63 : 0);
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  const std::uint16_t high = static_cast<std::uint16_t>(sign << 15 | exponent);
  std::memcpy(bytes + 8, &high, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

long double uniform_value(std::mt19937_64& rng, long double lo, long double hi) {
  // 64 random bits in [0, 1); interpolated, which stays finite for the
  // widest boxes.
  const long double u = std::ldexp(static_cast<long double>(rng()), -64);
  const long double v = lo * (1 - u) + hi * u;
  return v < lo ? lo : v > hi ? hi : v;
}

struct input {
  long double x = 0, y = 0;
};

// The sample; `begins` receives where each interval's share starts (the
// bit-pattern half starts at 0), and the end.
std::vector<input> draw(const ld_function& e, std::size_t n, std::uint64_t seed,
                        std::vector<std::size_t>& begins) {
  std::seed_seq seq{seed, static_cast<std::uint64_t>(e.f) + 1};
  std::mt19937_64 rng(seq);
  std::vector<input> out;
  const bool two = e.glibc2 != nullptr;
  auto keep = [&](const input& in) {
    if (e.reported_error(in.x)) return false;
    out.push_back(in);
    return true;
  };
  auto domain_value = [&] {
    for (;;) {
      const long double x = uniform_bits(rng);
      if (std::isnan(x) || (x >= e.domain_lo && x <= e.domain_hi)) return x;
    }
  };
  const std::size_t bits = (n + 1) / 2;
  while (out.size() < bits) {
    input in;
    in.x = domain_value();
    if (two) in.y = domain_value();
    keep(in);
  }
  const std::size_t rest = n - bits, k = e.intervals.size();
  begins.clear();
  for (std::size_t i = 0; i < k; ++i) {
    begins.push_back(out.size());
    const interval& iv = e.intervals[i];
    const std::size_t share = rest / k + (i < rest % k ? 1 : 0);
    for (std::size_t j = 0; j < share;) {
      input in;
      in.x = uniform_value(rng, iv.lo, iv.hi);
      if (two) in.y = uniform_value(rng, iv.lo, iv.hi);
      if (keep(in)) ++j;
    }
  }
  begins.push_back(out.size());
  return out;
}

// The double hard cases as long double inputs.
std::vector<input> hard_cases(const ld_function& e, const std::string& dir, bool& found) {
  std::vector<input> out;
  found = false;
  if (dir.empty()) return out;
  const vorna::testing::function_entry* entry = vorna::testing::find(e.f);
  if (!entry) return out;
  for (const vorna::testing::input& in : vorna::testing::hard_cases(*entry, dir, found))
    if (!e.reported_error(in.x)) out.push_back({in.x, in.y});
  return out;
}

struct largest {
  double error = -1;
  input at;
  void take(double e, const input& in) {
    if (e > error) {
      error = e;
      at = in;
    }
  }
};

struct errors {
  largest ours, glibc;
};

// Each input's error of both libraries; -1 where the library has no value
// (no kernel, or a reported domain error).
struct error_lists {
  std::vector<double> ours, glibc;
};

errors largest_in(const error_lists& l, const std::vector<input>& inputs, std::size_t begin,
                  std::size_t end) {
  errors out;
  for (std::size_t i = begin; i < end; ++i) {
    if (l.ours[i] >= 0) out.ours.take(l.ours[i], inputs[i]);
    out.glibc.take(l.glibc[i], inputs[i]);
  }
  return out;
}

error_lists measure(const ld_function& e, const std::vector<input>& inputs, unsigned threads) {
  std::vector<double> ours(inputs.size(), -1), glibc(inputs.size());
  vorna::testing::parallel_for(inputs.size(), threads, [&](std::size_t i) {
    const input& in = inputs[i];
    if (e.glibc2) {
      const long double g = e.glibc2(in.x, in.y);
      glibc[i] = vorna::testing::ulps_long(e.f, g, in.x, in.y);
      if (!e.ours2) return;
      const long double r = e.ours2(in.x, in.y);
      ours[i] =
          std::memcmp(&r, &g, 10) == 0 ? glibc[i] : vorna::testing::ulps_long(e.f, r, in.x, in.y);
      return;
    }
    const long double g = e.glibc(in.x);
    glibc[i] = vorna::testing::ulps_long(e.f, g, in.x);
    if (!e.ours) return;
    const int saved = errno;
    errno = 0;
    const long double r = e.ours(in.x);
    const bool domain = errno == EDOM;
    errno = saved;
    if (domain) return;  // the error contract's fallback, not a value
    // The same bits have the same error: MPFR only where they differ.
    ours[i] = std::memcmp(&r, &g, 10) == 0 ? glibc[i] : vorna::testing::ulps_long(e.f, r, in.x);
  });
  return {std::move(ours), std::move(glibc)};
}

struct options {
  std::vector<function> chosen;
  std::size_t samples = 1000000;
  std::uint64_t seed = 1;
  unsigned threads = 4;
  std::string hard_case_dir;
  bool tsv = false;
  bool intervals = false;
};

[[noreturn]] void usage(const std::string& why) {
  std::fprintf(stderr,
               "vorna-long-double: %s\n"
               "usage: vorna-long-double [--function F]... [--samples N] [--seed S] "
               "[--threads T]\n"
               "                         [--hard-cases DIR] [--format md|tsv] [--intervals]\n",
               why.c_str());
  std::exit(2);
}

std::uint64_t count(const char* s, const char* what) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (!*s || *end || errno || s[0] == '-') usage(std::string("bad ") + what + ": " + s);
  return v;
}

options parse(int argc, char** argv) {
  static const option longs[] = {
      {"function", required_argument, nullptr, 'f'},   {"samples", required_argument, nullptr, 'n'},
      {"seed", required_argument, nullptr, 's'},       {"threads", required_argument, nullptr, 't'},
      {"hard-cases", required_argument, nullptr, 'H'}, {"format", required_argument, nullptr, 'F'},
      {"intervals", no_argument, nullptr, 'I'},        {nullptr, 0, nullptr, 0}};
  options o;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'f': {
        std::stringstream list(optarg);
        for (std::string item; std::getline(list, item, ',');) {
          function f;
          if (!vorna::testing::function_by_name(item, f)) usage("unknown function: " + item);
          o.chosen.push_back(f);
        }
        break;
      }
      case 'n':
        o.samples = count(optarg, "sample count");
        break;
      case 's':
        o.seed = count(optarg, "seed");
        break;
      case 't':
        o.threads = static_cast<unsigned>(count(optarg, "thread count"));
        break;
      case 'H':
        o.hard_case_dir = optarg;
        break;
      case 'I':
        o.intervals = true;
        break;
      case 'F':
        if (std::strcmp(optarg, "tsv") == 0)
          o.tsv = true;
        else if (std::strcmp(optarg, "md") != 0)
          usage("--format is md or tsv");
        break;
      default:
        usage("unknown option or missing value");
    }
  }
  if (optind < argc) usage(std::string("unexpected argument: ") + argv[optind]);
  if (o.hard_case_dir.empty()) o.hard_case_dir = vorna::testing::hard_case_dir("");
  return o;
}

std::string text(const input& in, bool two) {
  char buf[96];
  if (two)
    std::snprintf(buf, sizeof buf, "%La,%La", in.x, in.y);
  else
    std::snprintf(buf, sizeof buf, "%La", in.x);
  return buf;
}

std::string figure(double e) {
  if (e < 0) return "-";
  if (std::isinf(e)) return "inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, e >= 1e5 ? "%.3g" : "%.3f", e);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const options o = parse(argc, argv);
  std::vector<ld_function> all = functions(), chosen;
  for (const ld_function& e : all) {
    bool wanted = o.chosen.empty();
    for (function f : o.chosen) wanted = wanted || f == e.f;
    if (wanted) chosen.push_back(e);
  }
  if (o.tsv)
    std::printf("function\tset\tlibrary\tmax_ulps\tworst_input\n");
  else
    std::printf(
        "| function | vorna sample | glibc sample | vorna hard cases | glibc hard cases | vorna "
        "max "
        "| worst input | glibc max | worst input |\n|---|---|---|---|---|---|---|---|---|\n");
  bool no_worse = true;
  std::string missing;
  for (const ld_function& e : chosen) {
    const bool two = e.glibc2 != nullptr;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::size_t> begins;
    const std::vector<input> sample = draw(e, o.samples, o.seed, begins);
    const error_lists sample_errors = measure(e, sample, o.threads);
    const errors s = largest_in(sample_errors, sample, 0, sample.size());
    bool found = false;
    const std::vector<input> hard = hard_cases(e, o.hard_case_dir, found);
    if (!found) missing += std::string(missing.empty() ? "" : ", ") + vorna::testing::name(e.f);
    const errors h = largest_in(measure(e, hard, o.threads), hard, 0, hard.size());
    largest ours = s.ours, glibc = s.glibc;
    if (h.ours.error > ours.error) ours = h.ours;
    if (h.glibc.error > glibc.error) glibc = h.glibc;
    if (e.measured() && ours.error > glibc.error) no_worse = false;
    const char* f = vorna::testing::name(e.f);
    if (o.tsv) {
      auto line = [&](const char* set, const char* lib, const largest& m) {
        std::printf("%s\t%s\t%s\t%.6g\t%s\n", f, set, lib, m.error, text(m.at, two).c_str());
      };
      if (e.measured()) line("sample", "vorna", s.ours);
      line("sample", "glibc", s.glibc);
      if (found) {
        if (e.measured()) line("hard", "vorna", h.ours);
        line("hard", "glibc", h.glibc);
      }
    } else {
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", f,
                  figure(s.ours.error).c_str(), figure(s.glibc.error).c_str(),
                  figure(h.ours.error).c_str(), figure(h.glibc.error).c_str(),
                  figure(ours.error).c_str(), e.measured() ? text(ours.at, two).c_str() : "-",
                  figure(glibc.error).c_str(), text(glibc.at, two).c_str());
    }
    if (o.intervals) {
      // The bit-pattern half, then each working interval's share.
      for (std::size_t k = 0; k <= e.intervals.size(); ++k) {
        const std::size_t b = k == 0 ? 0 : begins[k - 1], end = k == 0 ? begins[0] : begins[k];
        const errors part = largest_in(sample_errors, sample, b, end);
        const char* label = k == 0 ? "bit patterns of the domain" : e.intervals[k - 1].name;
        if (o.tsv)
          std::printf("%s\t%s\tvorna\t%.6g\t%s\n%s\t%s\tglibc\t%.6g\t%s\n", f, label,
                      part.ours.error, text(part.ours.at, two).c_str(), f, label, part.glibc.error,
                      text(part.glibc.at, two).c_str());
        else
          std::printf("| %s: %s | %s | %s | | | | %s | | %s |\n", f, label,
                      figure(part.ours.error).c_str(), figure(part.glibc.error).c_str(),
                      e.measured() ? text(part.ours.at, two).c_str() : "-",
                      text(part.glibc.at, two).c_str());
      }
    }
    std::fflush(stdout);
    std::fprintf(stderr, "vorna-long-double: %s, %zu samples and %zu hard cases, %.0f s\n", f,
                 o.samples, hard.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (!o.tsv) {
    std::printf(
        "\nErrors in ulps of the exact value in long double (64-bit significand); %zu "
        "samples per function, seed %llu; hard cases: %s.\n",
        o.samples, static_cast<unsigned long long>(o.seed),
        o.hard_case_dir.empty() ? "none" : o.hard_case_dir.c_str());
    if (!missing.empty() && !o.hard_case_dir.empty())
      std::printf("No hard-case list for %s.\n", missing.c_str());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 2;
  return no_worse ? 0 : 1;
}
