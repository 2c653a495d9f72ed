// vorna_bench_routines: the library's own elementary routines against the
// platform's routine of the same name, on the arguments the kernels pass
// them, as throughput and as latency, in one run; prints one Markdown table
// with the ratios and the speed target of each routine.
//
// The arguments of each row are made the way the kernel makes them: the
// kernel's own argument is drawn from one of the exports' input ranges and
// carried through the kernel's formula (in long double, as there), so the
// routine sees the values, magnitudes and spread it sees inside the export.
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cases.hpp"
#include "harness.hpp"
#include "own_routines.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/lanczos.hpp"

namespace vorna_bench {
namespace {

using LD = long double;

enum class shape { ld_ld, ld_ldld, d_d };

// The arguments of one row: first and second (pow only) argument.
struct arguments {
  std::vector<LD> a, b;
  std::vector<double> da;
  std::size_t size() const { return std::max(a.size(), da.size()); }
};

using generator = std::function<void(std::mt19937_64&, arguments&)>;

struct routine_case {
  std::string routine;  // the library's name
  std::string platform_name;
  shape kind;
  void (*own)();
  void (*platform)();
  std::string use;     // which kernel path passes these arguments
  std::string target;  // latency ratio the routine is to reach, or "-"
  generator make;
};

template <class F>
void (*erase(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

// The kernels' inputs are doubles widened to long double.
double uniform(std::mt19937_64& g, double lo, double hi) {
  return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(g);
}
double log_uniform(std::mt19937_64& g, double lo, double hi) {
  return std::exp(uniform(g, std::log(lo), std::log(hi)));
}
double either_sign(std::mt19937_64& g, double v) { return (g() & 1) ? -v : v; }

// The Lanczos shift the gamma kernels form: z + g - 1/2.
LD zgh(LD z) { return (z + static_cast<LD>(vorna::math::lanczos::lanczos17m64::g())) - LD(0.5); }
// The distance of z to the nearest integer, as the reflection's sine takes
// it (at most 1/2).
LD distance_to_integer(LD z) {
  z = std::fabs(z);
  const LD d = z - std::floor(z);
  return d > 0.5L ? 1 - d : d;
}
// erf's split exponential from 1.5 on: s = z*z rounded, and the part d of
// z^2 it lost, from the 26-bit head h of z and the exact tail l = z - h.
void rounded_square(LD z, LD& s, LD& d) {
  const LD h = vorna::math::detail::erf_leading_bits<26>(z);
  const LD l = z - h;
  s = z * z;
  d = ((h * h - s) + (h + h) * l) + l * l;
}

constexpr LD pi = 3.141592653589793238462643383279502884L;

generator one(std::function<LD(std::mt19937_64&)> f) {
  return [f](std::mt19937_64& g, arguments& in) { in.a.push_back(f(g)); };
}

std::vector<routine_case> build_cases() {
  const own_routines& own = own_routine_table();
  std::vector<routine_case> v;
  auto exp_case = [&](std::string use, generator make) {
    v.push_back({"exp", "expl", shape::ld_ld, erase(own.exp), erase(&::expl), std::move(use),
                 "0.35", std::move(make)});
  };
  auto log_case = [&](std::string use, generator make) {
    v.push_back({"log", "logl", shape::ld_ld, erase(own.log), erase(&::logl), std::move(use), "0.4",
                 std::move(make)});
  };
  auto log1p_case = [&](std::string use, generator make) {
    v.push_back({"log1p", "log1pl", shape::ld_ld, erase(own.log1p), erase(&::log1pl),
                 std::move(use), "0.4", std::move(make)});
  };
  auto log1p_double_case = [&](std::string use, double lo, double hi, bool log_spread) {
    v.push_back({"log1p (double)", "log1p", shape::d_d, erase(own.log1p_double),
                 erase(static_cast<double (*)(double)>(&::log1p)), std::move(use), "1.5 (export)",
                 [=](std::mt19937_64& g, arguments& in) {
                   in.da.push_back(log_spread ? log_uniform(g, lo, hi) : uniform(g, lo, hi));
                 }});
  };
  auto pow_case = [&](std::string use, double lo, double hi, bool halves) {
    v.push_back({"pow", "powl", shape::ld_ldld, erase(own.pow), erase(&::powl), std::move(use),
                 "0.1", [=](std::mt19937_64& g, arguments& in) {
                   const LD z = uniform(g, lo, hi);
                   in.a.push_back(zgh(z));
                   in.b.push_back(halves ? (z / 2) - LD(0.25) : z - LD(0.5));
                 }});
  };
  auto sin_case = [&](std::string use, double lo, double hi) {
    v.push_back(
        {"sin", "sinl", shape::ld_ld, erase(own.sin), erase(&::sinl), std::move(use), "0.15",
         one([=](std::mt19937_64& g) { return distance_to_integer(uniform(g, lo, hi)) * pi; })});
  };
  auto expm1_case = [&](std::string use, double lo, double hi) {
    v.push_back({"expm1", "expm1l", shape::ld_ld, erase(own.expm1), erase(&::expm1l),
                 std::move(use), "-",
                 one([=](std::mt19937_64& g) { return LD(either_sign(g, uniform(g, lo, hi))); })});
  };

  // e^x: erf and erfc form exp(-z^2), directly below 1.5 and from the split
  // square above; tgamma divides by e^zgh; expm1 above 0.5 is e^x - 1.
  exp_case("erf, erfc [0.5,1.5): e^(-z^2)", one([](std::mt19937_64& g) {
             const LD z = uniform(g, 0.5, 1.5);
             return -z * z;
           }));
  exp_case("erf [1.5,5.8): e^(-s), s = z^2 rounded", one([](std::mt19937_64& g) {
             LD s, d;
             rounded_square(uniform(g, 1.5, 5.8), s, d);
             return -s;
           }));
  exp_case("erfc [1.5,28): e^(-s), s = z^2 rounded", one([](std::mt19937_64& g) {
             LD s, d;
             rounded_square(uniform(g, 1.5, 28), s, d);
             return -s;
           }));
  exp_case("erf, erfc from 1.5: e^(-d), d the error of s", one([](std::mt19937_64& g) {
             LD s, d;
             rounded_square(uniform(g, 1.5, 28), s, d);
             return -d;
           }));
  exp_case("tgamma (0,171.6): e^zgh",
           one([](std::mt19937_64& g) { return zgh(uniform(g, 1e-9, 171.6)); }));
  exp_case("tgamma x<=-1600, two factors: e^zgh",
           one([](std::mt19937_64& g) { return zgh(uniform(g, 1600, 2800)); }));
  exp_case("expm1 0.5<|x|<=20: e^x",
           one([](std::mt19937_64& g) { return LD(either_sign(g, uniform(g, 0.5000001, 20))); }));
  exp_case("expm1 (20,709]: e^x", one([](std::mt19937_64& g) { return LD(uniform(g, 20, 709)); }));

  // e^x - 1: the kernels reach the routine only once, at load (x = 0.5); the
  // ranges below are for reference and carry no target.
  expm1_case("reference: abs(x)<=0.5", 0, 0.5);
  expm1_case("reference: 0.5<abs(x)<=40", 0.5000001, 40);

  // ln x: the inverse hyperbolic functions and the gamma functions.
  log_case("acosh [1.5,3e9]: ln(sqrt(x^2-1)+x)", one([](std::mt19937_64& g) {
             const LD x = log_uniform(g, 1.5, 3e9);
             return std::sqrt(x * x + LD(-1)) + x;
           }));
  log_case("asinh [0.5,3e9]: ln(sqrt(x^2+1)+x)", one([](std::mt19937_64& g) {
             const LD x = log_uniform(g, 0.5, 3e9);
             return std::sqrt(x * x + 1) + x;
           }));
  log_case("acosh, asinh >3.04e9: ln x",
           one([](std::mt19937_64& g) { return LD(log_uniform(g, 4e9, 1e300)); }));
  log_case("atanh 0.5<=abs(x)<1: ln((x+1)/(1-x))", one([](std::mt19937_64& g) {
             const LD x = either_sign(g, uniform(g, 0.5, 0.999));
             return (x + 1) / (1 - x);
           }));
  log_case("tgamma (0,171.6): ln zgh",
           one([](std::mt19937_64& g) { return zgh(uniform(g, 1e-9, 171.6)); }));
  log_case("lgamma [3,15): ln(z-1), ..., down to [2,3)", [](std::mt19937_64& g, arguments& in) {
    LD z = uniform(g, 3.0000001, 14.999999);
    do {
      z -= 1;
      in.a.push_back(z);
    } while (z >= 3);
  });
  log_case("lgamma [15,100): ln gamma(z)",
           one([](std::mt19937_64& g) { return std::tgamma(LD(uniform(g, 15, 100))); }));
  log_case("lgamma >=100: ln zgh, ln(L(z)e^-g)", [](std::mt19937_64& g, arguments& in) {
    const LD z = log_uniform(g, 100, 1e300);
    in.a.push_back(zgh(z));
    in.a.push_back(vorna::math::lanczos::lanczos17m64::lanczos_sum_expG_scaled(z));
  });
  log_case("lgamma (0,1): ln z", one([](std::mt19937_64& g) { return LD(uniform(g, 1e-9, 1)); }));
  log_case("lgamma (-100,0): ln abs(z sin(pi z))", one([](std::mt19937_64& g) {
             const LD z = uniform(g, -100, -0.0001);
             return std::fabs(z) * std::sin(distance_to_integer(z) * pi);
           }));

  // ln(1 + x) in long double: the inverse hyperbolic functions near 0 and 1.
  log1p_case("acosh (1,1.5): log1p(y+sqrt(y^2+2y)), y=x-1", one([](std::mt19937_64& g) {
               const LD y = LD(uniform(g, 1.0000000004, 1.5)) - 1;
               return y + std::sqrt(y * y + (y + y));
             }));
  log1p_case("asinh [1.8e-5,0.5): log1p(x+sqrt1pm1(x^2))", one([](std::mt19937_64& g) {
               const LD x = log_uniform(g, 1.8145860519450700e-05, 0.5);
               return x + (std::sqrt(1 + x * x) - 1);
             }));
  log1p_case("asinh [1.8e-5,0.5), in sqrt1pm1: log1p(x^2)", one([](std::mt19937_64& g) {
               const LD x = log_uniform(g, 1.8145860519450700e-05, 0.5);
               return x * x;
             }));
  log1p_case("atanh 1.8e-5<=abs(x)<0.5: log1p(x), log1p(-x)",
             [](std::mt19937_64& g, arguments& in) {
               const LD x = either_sign(g, log_uniform(g, 1.8145860519450700e-05, 0.5));
               in.a.push_back(x);
               in.a.push_back(-x);
             });

  // ln(1 + x) in double: the whole of vorna_log1p.
  log1p_double_case("log1p (-0.5,0.5)", -0.5, 0.5, false);
  log1p_double_case("log1p [1e-20,1e-10]", 1e-20, 1e-10, true);
  log1p_double_case("log1p [1,1e6)", 1, 1e6, true);

  // x^y: the Lanczos factor zgh^(z-1/2) of the gamma functions.
  pow_case("tgamma (0,171.6): zgh^(z-1/2)", 1e-9, 171.6, false);
  pow_case("tgamma, lgamma mixed (0,50]: zgh^(z-1/2)", 1e-9, 50, false);
  pow_case("lgamma [15,100): zgh^(z-1/2)", 15, 100, false);
  pow_case("tgamma x<=-1600, two factors: zgh^(z/2-1/4)", 1600, 2800, true);

  // sin x: the reflection's sin(pi dist), dist in [0, 1/2].
  sin_case("tgamma (-170,-20]: sin(pi dist)", -170, -20);
  sin_case("lgamma (-100,0): sin(pi dist)", -100, -0.0001);
  return v;
}

std::shared_ptr<arguments> make_arguments(const routine_case& c) {
  auto in = std::make_shared<arguments>();
  std::mt19937_64 g(name_seed(c.routine, c.use));
  auto count = [&] { return c.kind == shape::d_d ? in->da.size() : in->a.size(); };
  while (count() < input_count) c.make(g, *in);
  in->a.resize(c.kind == shape::d_d ? 0 : input_count);
  in->da.resize(c.kind == shape::d_d ? input_count : 0);
  if (c.kind == shape::ld_ldld) in->b.resize(input_count);
  return in;
}

// The pointer passes through an empty asm, so the compiler cannot know
// which function it calls nor specialise the loop for it.
template <class F>
F opaque(F f) {
  asm volatile("" : "+r"(f));
  return f;
}

std::function<std::uint64_t(std::uint64_t)> make_pass(void (*fn)(), shape kind, mode m,
                                                      std::shared_ptr<arguments> in) {
  const bool thr = m == mode::throughput;
  const std::size_t n = in->size();
  switch (kind) {
    case shape::ld_ld: {
      auto f = opaque(reinterpret_cast<LD (*)(LD)>(fn));
      if (thr) return [f, in, n](std::uint64_t) { return throughput_pass(f, in->a.data(), n); };
      return [f, in, n](std::uint64_t mask) { return latency_pass(f, in->a.data(), n, mask); };
    }
    case shape::ld_ldld: {
      auto f = opaque(reinterpret_cast<LD (*)(LD, LD)>(fn));
      if (thr)
        return
            [f, in, n](std::uint64_t) { return throughput_pass(f, in->a.data(), in->b.data(), n); };
      return [f, in, n](std::uint64_t mask) {
        return latency_pass(f, in->a.data(), in->b.data(), n, mask);
      };
    }
    case shape::d_d: {
      auto f = opaque(reinterpret_cast<double (*)(double)>(fn));
      if (thr) return [f, in, n](std::uint64_t) { return throughput_pass(f, in->da.data(), n); };
      return [f, in, n](std::uint64_t mask) { return latency_pass(f, in->da.data(), n, mask); };
    }
  }
  return {};
}

// The largest distance between the two results, in units of the last place
// of the platform's result (2^(e-63) in long double, 2^(e-52) in double):
// shows that both sides computed the same function on the same arguments.
template <class T>
double ulps_apart(T own, T platform) {
  if (std::isnan(own) || std::isnan(platform))
    return std::isnan(own) == std::isnan(platform) ? 0 : INFINITY;
  if (own == platform) return 0;
  if (std::isinf(own) || std::isinf(platform)) return INFINITY;
  int e;
  std::frexp(platform == 0 ? own : platform, &e);
  const int digits = std::numeric_limits<T>::digits;
  const T ulp =
      std::ldexp(T(1), std::max(e - digits, std::numeric_limits<T>::min_exponent - digits));
  return static_cast<double>(std::fabs(own - platform) / ulp);
}

double max_ulps_apart(const routine_case& c, const arguments& in) {
  double worst = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    double u = 0;
    switch (c.kind) {
      case shape::ld_ld:
        u = ulps_apart(reinterpret_cast<LD (*)(LD)>(c.own)(in.a[i]),
                       reinterpret_cast<LD (*)(LD)>(c.platform)(in.a[i]));
        break;
      case shape::ld_ldld:
        u = ulps_apart(reinterpret_cast<LD (*)(LD, LD)>(c.own)(in.a[i], in.b[i]),
                       reinterpret_cast<LD (*)(LD, LD)>(c.platform)(in.a[i], in.b[i]));
        break;
      case shape::d_d:
        u = ulps_apart(reinterpret_cast<double (*)(double)>(c.own)(in.da[i]),
                       reinterpret_cast<double (*)(double)>(c.platform)(in.da[i]));
        break;
    }
    worst = std::max(worst, u);
  }
  return worst;
}

std::string bench_name(const routine_case& c, const char* side, mode m) {
  return c.routine + "|" + c.use + "|" + side + "|" + mode_name(m);
}

// The floor under every row: a function that returns its argument, reached
// through the same pointer and loop. Its time (the call, passing an 80-bit
// value through memory, the loop's dependency) is in both sides of every
// row, so a routine's ratio cannot fall below floor / platform's time.
__attribute__((noinline)) LD empty_call(LD x) { return x; }
__attribute__((noinline)) LD empty_call(LD x, LD) { return x; }
__attribute__((noinline)) double empty_call(double x) { return x; }

struct floor_case {
  shape kind;
  void (*fn)();
  std::string name;
};

std::vector<floor_case> floor_cases() {
  return {{shape::ld_ld, erase(static_cast<LD (*)(LD)>(&empty_call)), "long double"},
          {shape::ld_ldld, erase(static_cast<LD (*)(LD, LD)>(&empty_call)), "long double, two"},
          {shape::d_d, erase(static_cast<double (*)(double)>(&empty_call)), "double"}};
}

std::string floor_name(const floor_case& f, mode m) {
  return std::string("floor|") + f.name + "|" + mode_name(m);
}

std::shared_ptr<arguments> floor_arguments(shape kind) {
  auto in = std::make_shared<arguments>();
  std::mt19937_64 g(name_seed("floor", "arguments"));
  for (std::size_t i = 0; i < input_count; ++i) {
    const double v = uniform(g, 0.5, 2);
    if (kind == shape::d_d) {
      in->da.push_back(v);
    } else {
      in->a.push_back(v);
      if (kind == shape::ld_ldld) in->b.push_back(v);
    }
  }
  return in;
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--unused=");
  const std::vector<routine_case> cases = build_cases();

  std::vector<std::string> missing;
  std::vector<double> apart(cases.size(), 0);
  std::vector<std::size_t> registered;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const routine_case& c = cases[i];
    if (!std::regex_search(c.routine + "|" + c.use, line.cases)) continue;
    if (!c.own) {
      if (missing.empty() || missing.back() != c.routine) missing.push_back(c.routine);
      continue;
    }
    auto in = make_arguments(c);
    apart[i] = max_ulps_apart(c, *in);
    registered.push_back(i);
    for (mode m : {mode::throughput, mode::latency}) {
      register_pass(bench_name(c, "own", m), in->size(), make_pass(c.own, c.kind, m, in));
      register_pass(bench_name(c, "platform", m), in->size(), make_pass(c.platform, c.kind, m, in));
    }
  }

  if (!registered.empty())
    for (const floor_case& f : floor_cases()) {
      auto in = floor_arguments(f.kind);
      for (mode m : {mode::throughput, mode::latency})
        register_pass(floor_name(f, m), in->size(), make_pass(f.fn, f.kind, m, in));
    }

  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  std::vector<std::vector<std::string>> rows = {
      {"routine (vs glibc)", "arguments: kernel path", "thr own", "thr glibc", "ratio", "lat own",
       "lat glibc", "ratio", "target", "met (lat)", "max ulps apart"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const routine_case& c = cases[i];
    const double* ot = reporter.best(bench_name(c, "own", mode::throughput));
    const double* pt = reporter.best(bench_name(c, "platform", mode::throughput));
    const double* ol = reporter.best(bench_name(c, "own", mode::latency));
    const double* pl = reporter.best(bench_name(c, "platform", mode::latency));
    if (!ot && !ol) continue;
    std::string met = "-";
    if (ol && pl && c.target.find_first_of("0123456789") == 0)
      met = *ol / *pl <= std::stod(c.target) ? "yes" : "no";
    rows.push_back({c.routine + " (" + c.platform_name + ")", c.use, time_cell(ot), time_cell(pt),
                    ratio_cell(ot, pt), time_cell(ol), time_cell(pl), ratio_cell(ol, pl), c.target,
                    met, fixed(apart[i], 2)});
  }
  std::cout << machine_description() << '\n';
  if (registered.empty()) {
    std::cout << "No routine case matches.\n";
  } else {
    std::cout << format_table(rows);
    std::vector<std::vector<std::string>> floor_rows = {{"empty function of", "thr", "lat"}};
    for (const floor_case& f : floor_cases())
      floor_rows.push_back({f.name, time_cell(reporter.best(floor_name(f, mode::throughput))),
                            time_cell(reporter.best(floor_name(f, mode::latency)))});
    std::cout << "\nThe floor in both sides of every row: an empty function reached through the"
                 " same pointer and loop.\n\n"
              << format_table(floor_rows);
  }
  if (!missing.empty()) {
    std::cout << "\nNot in this tree yet:";
    for (const auto& m : missing) std::cout << ' ' << m;
    std::cout << '\n';
  }
  return 0;
}
