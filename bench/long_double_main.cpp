// vorna_bench_long_double: the library's long double kernels, as the long
// double companions will compute them (the policy templates with a long
// double argument under the x87-only guard, devtools/vorna-long-double/
// templates.hpp, in a shared object of their own), against glibc's long
// double functions (acoshl, ..., lgammal_r, hypotl), in the same run. The
// inputs are those of each export's ranges in bench/cases.cpp, widened to
// long double (exact); throughput and latency as in harness.hpp. hypot has
// no long double kernel yet: glibc's hypotl is timed alone. Prints one row
// per function and range: ns per call, best of the repetitions, and the
// ratio of the library's time to glibc's.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cases.hpp"
#include "harness.hpp"
#include "templates.hpp"

namespace {

using namespace vorna_bench;

long double glibc_lgamma(long double x) {
  int sign;
  return lgammal_r(x, &sign);
}

struct ld_case {
  const char* name;
  long double (*vorna)(long double);  // null: no long double kernel yet
  long double (*glibc)(long double);
  long double (*glibc2)(long double, long double);
};

const ld_case cases[] = {
    {"acosh", vorna_ld_template_acosh, ::acoshl, nullptr},
    {"asinh", vorna_ld_template_asinh, ::asinhl, nullptr},
    {"atanh", vorna_ld_template_atanh, ::atanhl, nullptr},
    {"cbrt", vorna_ld_template_cbrt, ::cbrtl, nullptr},
    {"erf", vorna_ld_template_erf, ::erfl, nullptr},
    {"erfc", vorna_ld_template_erfc, ::erfcl, nullptr},
    {"expm1", vorna_ld_template_expm1, ::expm1l, nullptr},
    {"log1p", vorna_ld_template_log1p, ::log1pl, nullptr},
    {"tgamma", vorna_ld_template_tgamma, ::tgammal, nullptr},
    {"lgamma", vorna_ld_template_lgamma, glibc_lgamma, nullptr},
    {"hypot", nullptr, nullptr, ::hypotl},
};

struct long_inputs {
  std::vector<long double> x, y;
};

std::string bench_name(const ld_case& c, const range& r, const char* side, mode m) {
  return std::string(c.name) + "l|" + r.name + "|" + side + "|" + mode_name(m);
}

template <class F>
std::function<std::uint64_t(std::uint64_t)> pass(F f, mode m, std::shared_ptr<long_inputs> in) {
  const std::size_t n = in->x.size();
  if (m == mode::throughput)
    return [f, in, n](std::uint64_t) { return throughput_pass(f, in->x.data(), n); };
  return [f, in, n](std::uint64_t mask) { return latency_pass(f, in->x.data(), n, mask); };
}

template <class F>
std::function<std::uint64_t(std::uint64_t)> pass2(F f, mode m, std::shared_ptr<long_inputs> in) {
  const std::size_t n = in->x.size();
  if (m == mode::throughput)
    return [f, in, n](std::uint64_t) { return throughput_pass(f, in->x.data(), in->y.data(), n); };
  return [f, in, n](std::uint64_t mask) {
    return latency_pass(f, in->x.data(), in->y.data(), n, mask);
  };
}

}  // namespace

int main(int argc, char** argv) {
  const command_line line = initialize(argc, argv, "--unused=");
  struct selected {
    const ld_case* c;
    const range* r;
  };
  std::vector<selected> chosen;
  for (const ld_case& c : cases) {
    const export_case* e = nullptr;
    for (const export_case& x : export_cases())
      if (x.name == c.name) e = &x;
    if (!e) continue;
    for (const range& r : e->ranges) {
      if (!std::regex_search(std::string(c.name) + "l|" + r.name, line.cases)) continue;
      const inputs d = make_inputs(*e, r);
      auto in = std::make_shared<long_inputs>();
      for (double v : d.x) in->x.push_back(v);
      for (double v : d.y) in->y.push_back(v);
      for (mode m : {mode::throughput, mode::latency}) {
        const std::size_t n = d.x.size();
        if (c.glibc2) {
          register_pass(bench_name(c, r, "glibc", m), n, pass2(c.glibc2, m, in));
          continue;
        }
        register_pass(bench_name(c, r, "vorna", m), n, pass(c.vorna, m, in));
        register_pass(bench_name(c, r, "glibc", m), n, pass(c.glibc, m, in));
      }
      chosen.push_back({&c, &r});
    }
  }

  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  std::vector<std::vector<std::string>> rows = {
      {"function", "range", "thr vorna", "thr glibc", "ratio", "lat vorna", "lat glibc", "ratio"}};
  for (const selected& s : chosen) {
    const double* vt = reporter.best(bench_name(*s.c, *s.r, "vorna", mode::throughput));
    const double* gt = reporter.best(bench_name(*s.c, *s.r, "glibc", mode::throughput));
    const double* vl = reporter.best(bench_name(*s.c, *s.r, "vorna", mode::latency));
    const double* gl = reporter.best(bench_name(*s.c, *s.r, "glibc", mode::latency));
    rows.push_back({std::string(s.c->name) + "l", s.r->name, time_cell(vt), time_cell(gt),
                    ratio_cell(vt, gt), time_cell(vl), time_cell(gl), ratio_cell(vl, gl)});
  }
  std::cout << "The long double kernels (policy templates, x87-only guard) against glibc's long "
               "double functions (ns per call, best of the repetitions; ratio vorna/glibc)\n"
            << machine_description() << '\n'
            << format_table(rows);
  return 0;
}
