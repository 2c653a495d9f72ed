#include "cases.hpp"

#include "harness.hpp"

#include "export_list.hpp"
#include "tr1_instances.hpp"
#include "vorna/math_c99.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

// glibc's out-of-line classification routines (its <math.h> macros expand
// to compiler built-ins, so these are the library functions behind them).
extern "C" int __isnan(double);
extern "C" int __isinf(double);
extern "C" int __finite(double);
extern "C" int __fpclassify(double);
extern "C" int __signbit(double);
// glibc's isnormal macro, out of line in a shared object (platform_shim.cpp).
extern "C" int vorna_bench_isnormal(double);

namespace vorna_bench {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Erases the function's type so that all signatures fit in one table. The result must be cast back
// to its exact type before it is called; calling it as any_function would be undefined.
template <class F>
any_function fn(F* f) {
  return reinterpret_cast<any_function>(f);
}

// What the list of exports gives each case: the signature, the symbol, the
// library's function and, for a C export, the platform's function of the
// same name (glibc's classification routines are named by the rows).
struct listed_export {
  // Both views refer to string literals made by the # operator in the table below, so they stay
  // valid for the whole run.
  std::string_view name;
  std::string_view symbol;
  signature sig;
  any_function library;
  any_function platform;
};
#define VORNA_BENCH_LIBRARY_c(name) vorna_##name
#define VORNA_BENCH_LIBRARY_tr1(name) vorna::math::exports::tr1_instance::name
#define VORNA_BENCH_PLATFORM_c(name, sig)                                                          \
  fn(static_cast<vorna::math::exports::function_type<vorna::math::exports::signature::sig>::type>( \
      &::name))
#define VORNA_BENCH_PLATFORM_tr1(name, sig) nullptr
const listed_export listed_exports[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)   \
  {#name, #symbol, signature::sig, fn(+VORNA_BENCH_LIBRARY_##link(name)), \
   VORNA_BENCH_PLATFORM_##link(name, sig)},
#include "exports.def"
};
#undef VORNA_BENCH_LIBRARY_c
#undef VORNA_BENCH_LIBRARY_tr1
#undef VORNA_BENCH_PLATFORM_c
#undef VORNA_BENCH_PLATFORM_tr1

// Finds an entry by comparing text, not pointers. An unknown name aborts, so a misspelled case
// stops the program as soon as the list is built, before anything is timed.
const listed_export& listed(const char* name) {
  for (const listed_export& l : listed_exports)
    if (l.name == name) return l;
  std::fprintf(stderr, "bench/cases.cpp: %s is not on the list of exports\n", name);
  std::abort();
}

// The platform routines a row names as its peer, where it is not the C
// library's function of the export's name.
struct named_peer {
  std::string_view name;
  any_function function;
  signature sig;
};
const named_peer named_peers[] = {
    {"__fpclassify", fn(&::__fpclassify), signature::i_d},
    {"__finite", fn(&::__finite), signature::i_d},
    {"__isinf", fn(&::__isinf), signature::i_d},
    {"__isnan", fn(&::__isnan), signature::i_d},
    {"isnormal macro", fn(&::vorna_bench_isnormal), signature::i_d},
    {"__signbit", fn(&::__signbit), signature::i_d},
};

const named_peer& peer_named(const char* name) {
  for (const named_peer& p : named_peers)
    if (p.name == name) return p;
  std::fprintf(stderr, "bench/cases.cpp: no platform routine named %s\n", name);
  std::abort();
}

export_case case_of(const vorna::catalogue::row& r) {
  const listed_export& l = listed(r.name);
  if (!r.peer) {
    if (!l.platform) {
      std::fprintf(stderr, "bench/cases.cpp: %s names no platform routine\n", r.name);
      std::abort();
    }
    return {r.name, std::string(l.symbol), l.sig, l.library, l.platform, l.sig, r.name, r.ranges};
  }
  const named_peer& p = peer_named(r.peer);
  return {r.name, std::string(l.symbol), l.sig, l.library, p.function, p.sig, r.peer, r.ranges};
}

// Every export of the list has its cases, once.
void check_every_export_has_cases(const std::vector<export_case>& cases) {
  // A count of 0 means an export was added to exports.def without ranges here; 2 or more means it
  // was listed twice, and its timings could then merge, since results are stored by name. The
  // opposite mistake, a case for an export that is not listed, is caught earlier by listed().
  for (const listed_export& l : listed_exports) {
    int seen = 0;
    for (const export_case& e : cases) seen += e.name == l.name;
    if (seen != 1) {
      std::fprintf(stderr, "bench/cases.cpp: %.*s has %d lists of ranges, not one\n",
                   static_cast<int>(l.name.size()), l.name.data(), seen);
      std::abort();
    }
  }
}

// The platform's classification of a float or a long double: the C99
// macros, which glibc expands in line or to its routines of that type.
template <class T>
bool platform_signbit(T x) {
  return std::signbit(x);
}
template <class T>
int platform_fpclassify(T x) {
  return std::fpclassify(x);
}
template <class T>
bool platform_isfinite(T x) {
  return std::isfinite(x);
}
template <class T>
bool platform_isinf(T x) {
  return std::isinf(x);
}
template <class T>
bool platform_isnan(T x) {
  return std::isnan(x);
}
template <class T>
bool platform_isnormal(T x) {
  return std::isnormal(x);
}
template <class T>
any_function platform_predicate_of(const std::string& name) {
  if (name == "signbit") return fn(&platform_signbit<T>);
  if (name == "fpclassify") return fn(&platform_fpclassify<T>);
  if (name == "isfinite") return fn(&platform_isfinite<T>);
  if (name == "isinf") return fn(&platform_isinf<T>);
  if (name == "isnan") return fn(&platform_isnan<T>);
  if (name == "isnormal") return fn(&platform_isnormal<T>);
  std::fprintf(stderr, "bench/cases.cpp: no platform predicate %s\n", name.c_str());
  std::abort();
}
any_function platform_predicate(const std::string& name, vorna::math::exports::real_type t) {
  return t == vorna::math::exports::real_type::float_type
             ? platform_predicate_of<float>(name)
             : platform_predicate_of<long double>(name);
}

std::vector<export_case> build_list() {
  std::vector<export_case> v;
  for (const vorna::catalogue::row& r : vorna::catalogue::rows()) v.push_back(case_of(r));
  // The companions: the ranges of their double export, drawn in their own
  // type (the classification instances are compared with the platform's
  // macros' routines for double only, so they have no platform function).
  const std::size_t doubles = v.size();
  for (const listed_export& l : listed_exports) {
    const vorna::math::exports::row* r = vorna::math::exports::find(l.name);
    const vorna::math::exports::row* d = vorna::math::exports::double_of(*r);
    if (d == r && !vorna::math::exports::writes_sign(r->signature)) continue;
    const std::string base(d->name == "lgamma_r" ? "lgamma" : d->name);
    for (std::size_t i = 0; i < doubles; ++i)
      if (v[i].name == base) {
        export_case c = v[i];
        c.name = std::string(l.name);
        c.symbol = std::string(l.symbol);
        c.library_signature = l.sig;
        c.library = l.library;
        c.platform =
            r->linkage == vorna::math::exports::linkage::c
                ? l.platform
                : platform_predicate(base, vorna::math::exports::argument_type(r->signature));
        c.platform_signature = l.sig;
        c.platform_name = std::string(l.name);
        c.ranges_of = base;
        v.push_back(std::move(c));
        break;
      }
  }
  return v;
}

// Draws one value and advances g by an amount that depends on the kind and sign. Since x and y
// come alternately from one generator, changing how x is drawn also changes the y values that
// follow.
double draw_one(const draw& d, std::mt19937_64& g) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double v = 0;
  switch (d.kind) {
    case draw::uniform:
      v = d.lo + (d.hi - d.lo) * unit(g);
      break;
    case draw::log_uniform:
      // Interpolates between the logarithms, so each decade gets an equal share: for 1e-3 to 1e3
      // about half the draws fall below 1, where a uniform draw would put only about one in a
      // thousand. Needs lo above zero.
      v = std::exp(std::log(d.lo) + (std::log(d.hi) - std::log(d.lo)) * unit(g));
      break;
    case draw::integer:
    case draw::halfway: {
      // Both ends are included, so H(0, 1e6) can give anything from 0.5 to 1000000.5, and each of
      // these halves is exact in a double.
      std::uniform_int_distribution<long long> k(static_cast<long long>(d.lo),
                                                 static_cast<long long>(d.hi));
      v = static_cast<double>(k(g)) + (d.kind == draw::halfway ? 0.5 : 0.0);
      break;
    }
    case draw::constant:
      v = d.lo;
      break;
    case draw::classes: {
      // The entry 1.5 stands for a normal number and is replaced below by a random one between
      // 2^-1000 and 2^1001, all of them normal. Each entry has a chance of one in seven, so zeros
      // and infinities, listed with both signs, come up twice as often as NaN.
      const double picks[] = {1.5, 3e-310, 0.0, -0.0, inf, -inf, std::nan("")};
      v = picks[std::uniform_int_distribution<int>(0, 6)(g)];
      if (v == 1.5)
        v = std::ldexp(1.0 + unit(g), std::uniform_int_distribution<int>(-1000, 1000)(g));
      break;
    }
  }
  // The extra random bit is taken only when the sign is 0. Negation also turns 0.0 into -0.0,
  // which the ranges around zero rely on.
  if (d.sign < 0 || (d.sign == 0 && (g() & 1))) v = -v;
  return v;
}

}  // namespace

// The slash keeps different pairs apart: without it "ab" with "c" and "a" with "bc" would hash
// alike. The cast to unsigned char stops a signed char above 127 from setting the high bits, and
// the multiplication wraps modulo 2^64 as intended for unsigned values.
std::uint64_t name_seed(const std::string& a, const std::string& b) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (char c : a + "/" + b) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

// The list is built and checked once, on the first call, and is constant afterwards, so references
// to its cases and ranges stay valid until the program ends.
const std::vector<export_case>& export_cases() {
  static const std::vector<export_case> list = [] {
    std::vector<export_case> v = build_list();
    check_every_export_has_cases(v);
    return v;
  }();
  return list;
}

inputs make_inputs(const export_case& e, const range& r) {
  std::mt19937_64 g(name_seed(e.ranges_of.empty() ? e.name : e.ranges_of, r.name));
  inputs in;
  for (std::size_t i = 0; i < input_count; ++i) {
    double x = draw_one(r.x, g);
    if (r.shift != 0) x = r.shift + x;  // drawn as the distance from the shift
    in.x.push_back(x);
    const double y = draw_one(r.y, g);
    in.y.push_back(y);
    in.y_long.push_back(static_cast<long double>(y));
    in.x_float.push_back(static_cast<float>(x));
    in.y_float.push_back(static_cast<float>(y));
    in.x_long.push_back(static_cast<long double>(x));
  }
  return in;
}

// The passes of lgamma_r and its companions, which also write the sign of
// gamma through a pointer: the loops of harness.hpp with one int beside.
template <class T>
__attribute__((noinline)) std::uint64_t signed_throughput(T (*f)(T, int*), const T* x,
                                                          std::size_t n) {
  std::uint64_t sum = 0;
  int sign;
  for (std::size_t i = 0; i < n; ++i) sum ^= bits_of(f(x[i], &sign)) ^ static_cast<unsigned>(sign);
  return sum;
}
template <class T>
__attribute__((noinline)) std::uint64_t signed_latency(T (*f)(T, int*), const T* x, std::size_t n,
                                                       std::uint64_t mask) {
  std::uint64_t dep = 0;
  int sign;
  for (std::size_t i = 0; i < n; ++i) dep = bits_of(f(depend(x, i, dep), &sign)) & mask;
  return dep;
}
template <class T>
std::function<std::uint64_t(std::uint64_t)> signed_pass(T (*f)(T, int*), const T* x, std::size_t n,
                                                        bool thr,
                                                        std::shared_ptr<const inputs> in) {
  if (thr) return [f, x, n, in](std::uint64_t) { return signed_throughput(f, x, n); };
  return [f, x, n, in](std::uint64_t mask) { return signed_latency(f, x, n, mask); };
}

std::function<std::uint64_t(std::uint64_t)> make_pass(any_function f, signature sig, mode m,
                                                      std::shared_ptr<const inputs> in) {
  const std::size_t n = in->x.size();
  const double* x = in->x.data();
  const double* y = in->y.data();
  const long double* yl = in->y_long.data();
  const bool thr = m == mode::throughput;
  // `in` is captured so that the inputs live as long as the benchmark.
  auto unary = [&](auto g) -> std::function<std::uint64_t(std::uint64_t)> {
    if (thr) return [g, x, n, in](std::uint64_t) { return throughput_pass(g, x, n); };
    return [g, x, n, in](std::uint64_t mask) { return latency_pass(g, x, n, mask); };
  };
  auto binary = [&](auto g, auto* second) -> std::function<std::uint64_t(std::uint64_t)> {
    if (thr)
      return [g, x, second, n, in](std::uint64_t) { return throughput_pass(g, x, second, n); };
    return
        [g, x, second, n, in](std::uint64_t mask) { return latency_pass(g, x, second, n, mask); };
  };
  switch (sig) {
    case signature::d_d:
      return unary(reinterpret_cast<double (*)(double)>(f));
    case signature::l_d:
      return unary(reinterpret_cast<long (*)(double)>(f));
    case signature::ll_d:
      return unary(reinterpret_cast<long long (*)(double)>(f));
    case signature::b_d:
      return unary(reinterpret_cast<bool (*)(double)>(f));
    case signature::i_d:
      return unary(reinterpret_cast<int (*)(double)>(f));
    case signature::d_dd:
      return binary(reinterpret_cast<double (*)(double, double)>(f), y);
    case signature::d_dld:
      return binary(reinterpret_cast<double (*)(double, long double)>(f), yl);
    default:
      break;
  }
  // The companions, on the draws in their own types.
  const float* xf = in->x_float.data();
  const float* yf = in->y_float.data();
  const long double* xl = in->x_long.data();
  auto unary_of = [&](auto g, auto* first) -> std::function<std::uint64_t(std::uint64_t)> {
    if (thr) return [g, first, n, in](std::uint64_t) { return throughput_pass(g, first, n); };
    return [g, first, n, in](std::uint64_t mask) { return latency_pass(g, first, n, mask); };
  };
  auto binary_of = [&](auto g, auto* first,
                       auto* second) -> std::function<std::uint64_t(std::uint64_t)> {
    if (thr)
      return
          [g, first, second, n, in](std::uint64_t) { return throughput_pass(g, first, second, n); };
    return [g, first, second, n, in](std::uint64_t mask) {
      return latency_pass(g, first, second, n, mask);
    };
  };
  switch (sig) {
    case signature::f_f:
      return unary_of(reinterpret_cast<float (*)(float)>(f), xf);
    case signature::l_f:
      return unary_of(reinterpret_cast<long (*)(float)>(f), xf);
    case signature::ll_f:
      return unary_of(reinterpret_cast<long long (*)(float)>(f), xf);
    case signature::b_f:
      return unary_of(reinterpret_cast<bool (*)(float)>(f), xf);
    case signature::i_f:
      return unary_of(reinterpret_cast<int (*)(float)>(f), xf);
    case signature::f_ff:
      return binary_of(reinterpret_cast<float (*)(float, float)>(f), xf, yf);
    case signature::f_fld:
      return binary_of(reinterpret_cast<float (*)(float, long double)>(f), xf, yl);
    case signature::ld_ld:
      return unary_of(reinterpret_cast<long double (*)(long double)>(f), xl);
    case signature::l_ld:
      return unary_of(reinterpret_cast<long (*)(long double)>(f), xl);
    case signature::ll_ld:
      return unary_of(reinterpret_cast<long long (*)(long double)>(f), xl);
    case signature::b_ld:
      return unary_of(reinterpret_cast<bool (*)(long double)>(f), xl);
    case signature::i_ld:
      return unary_of(reinterpret_cast<int (*)(long double)>(f), xl);
    case signature::ld_ldld:
      return binary_of(reinterpret_cast<long double (*)(long double, long double)>(f), xl, yl);
    case signature::d_dpi:
      return signed_pass(reinterpret_cast<double (*)(double, int*)>(f), x, n, thr, in);
    case signature::f_fpi:
      return signed_pass(reinterpret_cast<float (*)(float, int*)>(f), xf, n, thr, in);
    case signature::ld_ldpi:
      return signed_pass(reinterpret_cast<long double (*)(long double, int*)>(f), xl, n, thr, in);
    default:
      return {};
  }
}

void for_each_selected_case(const std::regex& selected, const case_visitor& visit) {
  for (const export_case& e : export_cases())
    for (const range& r : e.ranges) {
      // The pattern may match anywhere in the text, so "erf" also selects the erfc cases, while
      // "^erf[|]" selects erf alone. Inputs are drawn only after this test, so skipped ranges cost
      // nothing.
      if (!std::regex_search(e.name + "|" + r.name, selected)) continue;
      visit(e, r, e.library, std::make_shared<const inputs>(make_inputs(e, r)));
    }
}

}  // namespace vorna_bench
