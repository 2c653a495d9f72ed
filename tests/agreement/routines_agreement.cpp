// The library with its own elementary routines against the same sources
// built with the platform's routines: both are loaded into this process
// (dlopen, each with its own symbols) and every export is called with the
// same inputs in both, comparing the result bits and errno.
//
//   vorna_routines_agreement OWN.so PLATFORM.so REPORT [SAMPLES]
//
// Per export, SAMPLES inputs (10^6 by default, or VORNA_AGREEMENT_SAMPLES),
// from a fixed seed: 70 % spread uniformly over the bit patterns of the
// ranges the export's kernel works in, 30 % uniform over all 2^64 patterns.
// An export passes when at least 99.9 % of its results agree and no result
// of the own build where they differ is beyond the export's declared
// accuracy (tests/accuracy/tolerances.hpp; an exact export must not differ
// at all). log1p is held to more: each difference must be an input where
// the own result is correctly rounded and the platform's is not. REPORT
// receives every differing input with both results, errno and errors
// against MPFR; the summary goes to stdout.
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "accuracy/accuracy_matcher.hpp"
#include "support/accuracy_catalogue.hpp"
#include "vorna/math/tools/bits.hpp"

namespace {

using vorna::math::tools::bits_of;
using vorna::math::tools::double_of;
namespace vt = vorna::testing;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kRequiredShare = 0.999;

// The signatures of the boundary.
enum class shape { unary, binary, toward, to_long, to_long_long, to_bool, to_int };

struct export_spec {
  const char* name;
  const char* symbol;
  shape s;
  // The MPFR-measured function, or none for the exact exports.
  bool measured;
  vt::function f;
  // Boxes of the useful range, each [x_lo, x_hi] x [y_lo, y_hi] (y for the
  // two-argument exports); the catalogue's working intervals where there
  // are.
  std::vector<vt::interval> ranges;
};

// x in [lo, hi], uniform over the bit patterns in between: each double is
// mapped to an integer key in the order of the values.
std::uint64_t ordered(double x) {
  const std::uint64_t b = bits_of(x);
  return (b >> 63) ? ~b : (b | 0x8000000000000000ULL);
}
double from_ordered(std::uint64_t k) {
  return double_of((k >> 63) ? (k & 0x7fffffffffffffffULL) : ~k);
}
double uniform_pattern(double lo, double hi, std::mt19937_64& rng) {
  const std::uint64_t a = ordered(lo), b = ordered(hi);
  return from_ordered(a + std::uniform_int_distribution<std::uint64_t>(0, b - a)(rng));
}

std::vector<export_spec> exports() {
  std::vector<export_spec> v;
  for (const vt::function_entry& e : vt::catalogue())
    v.push_back({vt::name(e.f), nullptr, e.arity == 2 ? shape::binary : shape::unary, true, e.f, e.intervals});
  const std::vector<vt::interval> whole = {{"all finite", -kMax, kMax, -kMax, kMax}};
  // The step of nextafter changes method below 2^-968 (the scaled step)
  // and at the subnormals.
  const std::vector<vt::interval> steps = {{"all finite", -kMax, kMax, -kMax, kMax},
                                           {"below 2^-968", -0x1p-968, 0x1p-968, -kMax, kMax}};
  v.push_back({"copysign", nullptr, shape::binary, false, {}, whole});
  v.push_back({"fmax", nullptr, shape::binary, false, {}, whole});
  v.push_back({"fmin", nullptr, shape::binary, false, {}, whole});
  v.push_back({"nextafter", nullptr, shape::binary, false, {}, steps});
  v.push_back({"nexttoward", nullptr, shape::toward, false, {}, steps});
  v.push_back({"round", nullptr, shape::unary, false, {}, {{"|x| < 2^53", -0x1p53, 0x1p53}}});
  v.push_back({"trunc", nullptr, shape::unary, false, {}, {{"|x| < 2^53", -0x1p53, 0x1p53}}});
  v.push_back({"lround", nullptr, shape::to_long, false, {}, {{"|x| < 2^63", -0x1p63, 0x1p63}}});
  v.push_back({"llround", nullptr, shape::to_long_long, false, {}, {{"|x| < 2^63", -0x1p63, 0x1p63}}});
  v.push_back({"signbit", "_ZN5vorna4math3tr17signbitIdEEbT_", shape::to_bool, false, {}, whole});
  v.push_back({"fpclassify", "_ZN5vorna4math3tr110fpclassifyIdEEiT_", shape::to_int, false, {}, whole});
  v.push_back({"isfinite", "_ZN5vorna4math3tr18isfiniteIdEEbT_", shape::to_bool, false, {}, whole});
  v.push_back({"isinf", "_ZN5vorna4math3tr15isinfIdEEbT_", shape::to_bool, false, {}, whole});
  v.push_back({"isnan", "_ZN5vorna4math3tr15isnanIdEEbT_", shape::to_bool, false, {}, whole});
  v.push_back({"isnormal", "_ZN5vorna4math3tr18isnormalIdEEbT_", shape::to_bool, false, {}, whole});
  return v;
}

struct input {
  double x = 0, y = 0;
  long double toward = 0;
};

// 70 % from the useful ranges (one box after the other), 30 % any pattern.
std::vector<input> draw_inputs(const export_spec& e, std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<input> in(n);
  const bool two = e.s == shape::binary || e.s == shape::toward;
  for (std::size_t i = 0; i < n; ++i) {
    input& a = in[i];
    if (i % 10 < 7) {
      const vt::interval& box = e.ranges[(i / 10) % e.ranges.size()];
      a.x = uniform_pattern(box.x_lo, box.x_hi, rng);
      if (two) a.y = uniform_pattern(box.y_lo, box.y_hi, rng);
    } else {
      a.x = vt::uniform_bits(rng);
      a.y = vt::uniform_bits(rng);
    }
    // nexttoward's direction is a long double: a double widened, or x
    // moved by less than half its spacing, which only a long double holds.
    a.toward = (i % 3 == 0) ? static_cast<long double>(a.x) + std::ldexp(static_cast<long double>(a.x), -60)
                            : static_cast<long double>(a.y);
  }
  return in;
}

// One flavour of the library: its exports by name.
struct library {
  void* handle = nullptr;
  std::vector<void*> entry;
};

library open_library(const char* path, const std::vector<export_spec>& specs) {
  library lib;
  lib.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(2);
  }
  for (const export_spec& s : specs) {
    const std::string symbol = s.symbol ? s.symbol : std::string("vorna_") + s.name;
    void* p = dlsym(lib.handle, symbol.c_str());
    if (!p) {
      std::fprintf(stderr, "%s has no %s\n", path, symbol.c_str());
      std::exit(2);
    }
    lib.entry.push_back(p);
  }
  return lib;
}

struct outcome {
  std::uint64_t bits;
  int err;
};

// The call, with errno cleared before it; the result as 64 bits.
outcome call(const export_spec& e, void* p, const input& a) {
  std::uint64_t r = 0;
  errno = 0;
  switch (e.s) {
    case shape::unary: r = bits_of(reinterpret_cast<double (*)(double)>(p)(a.x)); break;
    case shape::binary: r = bits_of(reinterpret_cast<double (*)(double, double)>(p)(a.x, a.y)); break;
    case shape::toward:
      r = bits_of(reinterpret_cast<double (*)(double, long double)>(p)(a.x, a.toward));
      break;
    case shape::to_long: r = static_cast<std::uint64_t>(reinterpret_cast<long (*)(double)>(p)(a.x)); break;
    case shape::to_long_long:
      r = static_cast<std::uint64_t>(reinterpret_cast<long long (*)(double)>(p)(a.x));
      break;
    case shape::to_bool: r = reinterpret_cast<bool (*)(double)>(p)(a.x); break;
    case shape::to_int: r = static_cast<std::uint64_t>(reinterpret_cast<int (*)(double)>(p)(a.x)); break;
  }
  return {r, errno};
}

struct difference {
  input in;
  outcome own, platform;
  double own_error = 0, platform_error = 0;  // ulps against MPFR
  bool beyond_bound = false;
};

const char* errno_name(int e) { return e == 0 ? "0" : e == EDOM ? "EDOM" : e == ERANGE ? "ERANGE" : "other"; }

std::string show_input(const export_spec& e, const input& a) {
  char buf[128];
  if (e.s == shape::toward)
    std::snprintf(buf, sizeof buf, "%a, %La", a.x, a.toward);
  else if (e.s == shape::binary)
    std::snprintf(buf, sizeof buf, "%a, %a", a.x, a.y);
  else
    std::snprintf(buf, sizeof buf, "%a", a.x);
  return buf;
}

std::string show_result(const export_spec& e, const outcome& o) {
  char buf[64];
  if (e.s == shape::unary || e.s == shape::binary || e.s == shape::toward)
    std::snprintf(buf, sizeof buf, "%a", double_of(o.bits));
  else
    std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(o.bits));
  return std::string(buf) + " " + errno_name(o.err);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OWN.so PLATFORM.so REPORT [SAMPLES]\n", argv[0]);
    return 2;
  }
  std::size_t samples = 1000000;
  if (const char* env = std::getenv("VORNA_AGREEMENT_SAMPLES")) samples = std::strtoull(env, nullptr, 10);
  if (argc > 4) samples = std::strtoull(argv[4], nullptr, 10);
  const std::uint64_t seed = 20261221;

  const std::vector<export_spec> specs = exports();
  const library own = open_library(argv[1], specs);
  const library platform = open_library(argv[2], specs);
  if (own.entry[0] == platform.entry[0]) {
    std::fprintf(stderr, "both paths name the same library\n");
    return 2;
  }

  std::FILE* report = std::fopen(argv[3], "w");
  if (!report) {
    std::perror(argv[3]);
    return 2;
  }
  std::fprintf(report,
               "Own elementary routines (%s) against the platform's (%s)\n"
               "%zu inputs per export, seed %" PRIu64 "; errors in ulps of the exact value (MPFR)\n",
               argv[1], argv[2], samples, seed);
  std::printf("%-11s %9s %9s %8s %7s %12s %12s  %s\n", "export", "inputs", "agree", "share", "errno",
              "own max", "libm max", "verdict");

  int failures = 0;
  for (std::size_t k = 0; k < specs.size(); ++k) {
    const export_spec& e = specs[k];
    const std::vector<input> inputs = draw_inputs(e, samples, seed + k);
    std::vector<difference> diffs;
    std::mutex lock;
    vt::parallel_for(inputs.size(), 0, [&](std::size_t i) {
      const outcome a = call(e, own.entry[k], inputs[i]);
      const outcome b = call(e, platform.entry[k], inputs[i]);
      if (a.bits == b.bits && a.err == b.err) return;
      difference d{inputs[i], a, b};
      if (e.measured) {
        const vt::verdict v = vt::judge(e.f, double_of(a.bits), d.in.x, d.in.y);
        d.own_error = v.error_ulps;
        d.platform_error = vt::ulps(e.f, double_of(b.bits), d.in.x, d.in.y);
        // A reported domain or pole error returns the contract's fallback,
        // not a value of the function: its bits must agree.
        const bool reported = vt::find(e.f)->reported_error(d.in.x);
        d.beyond_bound = reported ? a.bits != b.bits : !v.ok;
        // log1p: only a correction of the platform's rounding may differ.
        if (e.f == vt::function::log1p)
          d.beyond_bound = d.beyond_bound || a.err != b.err || !(d.own_error <= 0.5 && d.platform_error > 0.5);
      } else {
        d.beyond_bound = true;  // an exact function has one right answer
      }
      std::lock_guard<std::mutex> g(lock);
      diffs.push_back(d);
    });
    std::sort(diffs.begin(), diffs.end(), [](const difference& a, const difference& b) {
      return ordered(a.in.x) != ordered(b.in.x) ? ordered(a.in.x) < ordered(b.in.x) : ordered(a.in.y) < ordered(b.in.y);
    });

    std::size_t errno_diffs = 0, beyond = 0;
    double own_max = 0, platform_max = 0;
    for (const difference& d : diffs) {
      errno_diffs += d.own.err != d.platform.err;
      beyond += d.beyond_bound;
      own_max = std::fmax(own_max, d.own_error);
      platform_max = std::fmax(platform_max, d.platform_error);
    }
    const double share = 1.0 - static_cast<double>(diffs.size()) / static_cast<double>(inputs.size());
    const bool enough = e.measured && e.f == vt::function::log1p ? true : share >= kRequiredShare;
    const bool ok = enough && beyond == 0;
    failures += !ok;
    const char* verdict = ok ? "ok" : !enough ? "FAIL: agreement below 99.9 %" : "FAIL: own result beyond the bound";
    char own_text[32] = "-", platform_text[32] = "-";
    if (e.measured && !diffs.empty()) {
      std::snprintf(own_text, sizeof own_text, "%.3f", own_max);
      std::snprintf(platform_text, sizeof platform_text, "%.3f", platform_max);
    }
    std::printf("%-11s %9zu %9zu %7.3f%% %7zu %12s %12s  %s\n", e.name, inputs.size(),
                inputs.size() - diffs.size(), 100 * share, errno_diffs, own_text, platform_text, verdict);

    std::fprintf(report, "\n== %s: %zu of %zu differ (%.4f %% agree), %zu in errno; %s\n", e.name, diffs.size(),
                 inputs.size(), 100 * share, errno_diffs, verdict);
    if (!diffs.empty())
      std::fprintf(report, "%-48s | %-34s %9s | %-34s %9s\n", "input", "own result, errno", "error", "platform's",
                   "error");
    for (const difference& d : diffs) {
      char own_err[32] = "", platform_err[32] = "";
      if (e.measured) {
        std::snprintf(own_err, sizeof own_err, "%.3f", d.own_error);
        std::snprintf(platform_err, sizeof platform_err, "%.3f", d.platform_error);
      }
      std::fprintf(report, "%-48s | %-34s %9s | %-34s %9s%s\n", show_input(e, d.in).c_str(),
                   show_result(e, d.own).c_str(), own_err, show_result(e, d.platform).c_str(), platform_err,
                   d.beyond_bound ? "  BEYOND THE BOUND" : "");
    }
    std::fflush(report);
  }
  std::fclose(report);
  std::printf("report: %s\n", argv[3]);
  return failures == 0 ? 0 : 1;
}
