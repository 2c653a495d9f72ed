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
#include <list>
#include <string_view>
#include <thread>

#include "export_list.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace testing {
namespace {

namespace exports = vorna::math::exports;

const double inf = std::numeric_limits<double>::infinity();

// The export and the platform's function of the same name, for every C
// export of the list.
struct listed_calls {
  std::string_view name;
  exports::signature sig;
  void (*vorna)();
  void (*libm)();
};
template <class F>
void (*erased(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}
#define VORNA_CATALOGUE_CALLS_c(name, sig)                                                    \
  {#name, exports::signature::sig,                                                            \
   erased(static_cast<exports::function_type<exports::signature::sig>::type>(&vorna_##name)), \
   erased(static_cast<exports::function_type<exports::signature::sig>::type>(&::name))},
#define VORNA_CATALOGUE_CALLS_tr1(name, sig)
const listed_calls calls[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) \
  VORNA_CATALOGUE_CALLS_##link(name, sig)
#include "exports.def"
};
#undef VORNA_CATALOGUE_CALLS_c
#undef VORNA_CATALOGUE_CALLS_tr1

[[noreturn]] void unusable(const char* name, const char* why) {
  std::fprintf(stderr, "accuracy catalogue: the row of %s %s\n", name, why);
  std::abort();
}

// The derived names of the boxes, kept for the life of the program.
std::list<std::vector<std::string>>& box_names() {
  static std::list<std::vector<std::string>> names;
  return names;
}

function_entry entry_of(const catalogue::row& r) {
  function f;
  if (!function_by_name(r.function, f)) unusable(r.name, "names no function of the reference");
  const listed_calls* c = nullptr;
  for (const listed_calls& l : calls)
    if (l.name == r.name) c = &l;
  if (!c) unusable(r.name, "names no C export of the list");
  function_entry e{};
  e.f = f;
  e.row = &r;
  if (c->sig == exports::signature::d_d) {
    e.arity = 1;
    e.vorna1 = reinterpret_cast<double (*)(double)>(c->vorna);
    e.libm1 = reinterpret_cast<double (*)(double)>(c->libm);
  } else if (c->sig == exports::signature::d_dd) {
    e.arity = 2;
    e.vorna2 = reinterpret_cast<double (*)(double, double)>(c->vorna);
    e.libm2 = reinterpret_cast<double (*)(double, double)>(c->libm);
  } else {
    unusable(r.name, "is not a double function of one or two arguments");
  }
  e.reported_error = r.reported_error;
  box_names().emplace_back();
  e.intervals = catalogue::sampling_boxes(r, box_names().back());
  for (const catalogue::point& p : catalogue::threshold_points(r))
    e.thresholds.push_back({p.x, p.y});
  e.sym = r.symmetry;
  e.domain_lo = static_cast<double>(r.domain_lo);
  e.domain_hi = static_cast<double>(r.domain_hi);
  return e;
}

// Whether the export of a row takes and returns doubles: the rows of the
// float and long double forms of a function are measured by their own
// sweeps, not here.
bool of_doubles(const catalogue::row& r) {
  const exports::row* l = exports::find(r.name);
  return l && (l->signature == exports::signature::d_d || l->signature == exports::signature::d_dd);
}

// The double rows the reference measures, in the order of the enumeration.
std::vector<function_entry> build() {
  std::vector<function_entry> c;
  for (function f : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma})
    for (const catalogue::row& r : catalogue::rows())
      if (r.function && r.function == std::string_view(name(f)) && of_doubles(r))
        c.push_back(entry_of(r));
  return c;
}

}  // namespace

// Every function of the reference has one row, so find() never fails.
void check_every_function_has_a_row(const std::vector<function_entry>& c) {
  for (function f : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma}) {
    int seen = 0;
    for (const function_entry& e : c) seen += e.f == f;
    if (seen != 1) {
      std::fprintf(stderr, "accuracy catalogue: %s has %d rows, not one\n", name(f), seen);
      std::abort();
    }
  }
}

const std::vector<function_entry>& catalogue() {
  static const std::vector<function_entry> c = [] {
    std::vector<function_entry> v = build();
    check_every_function_has_a_row(v);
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
