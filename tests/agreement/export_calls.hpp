// The boundary as the agreement checks see it: every export with its
// signature and the ranges its kernel works in, a reproducible draw of
// inputs, and one call of an export of a library loaded with dlopen, its
// result as 64 bits and the errno it left.
#ifndef VORNA_TESTS_AGREEMENT_EXPORT_CALLS_HPP
#define VORNA_TESTS_AGREEMENT_EXPORT_CALLS_HPP

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "export_list.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace testing {
namespace agreement {

namespace vt = vorna::testing;
using vorna::math::tools::bits_of;
using vorna::math::tools::double_of;

// The signatures of the boundary.
enum class shape { unary, binary, toward, to_long, to_long_long, to_bool, to_int };

struct export_entry {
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
inline std::uint64_t ordered(double x) {
  const std::uint64_t b = bits_of(x);
  return (b >> 63) ? ~b : (b | 0x8000000000000000ULL);
}
inline double from_ordered(std::uint64_t k) {
  return double_of((k >> 63) ? (k & 0x7fffffffffffffffULL) : ~k);
}
inline double uniform_pattern(double lo, double hi, std::mt19937_64& rng) {
  const std::uint64_t a = ordered(lo), b = ordered(hi);
  return from_ordered(a + std::uniform_int_distribution<std::uint64_t>(0, b - a)(rng));
}

// The shape of a signature of the list of exports.
inline shape shape_of(vorna::math::exports::signature sig) {
  using vorna::math::exports::signature;
  switch (sig) {
    case signature::d_d:
      return shape::unary;
    case signature::d_dd:
      return shape::binary;
    case signature::d_dld:
      return shape::toward;
    case signature::l_d:
      return shape::to_long;
    case signature::ll_d:
      return shape::to_long_long;
    case signature::b_d:
      return shape::to_bool;
    case signature::i_d:
      return shape::to_int;
    default:
      break;
  }
  std::abort();
}

// An export of the list by name, with its symbol and shape from its row.
inline export_entry listed(const char* name, bool measured, vt::function f,
                           std::vector<vt::interval> ranges) {
  const vorna::math::exports::row* r = vorna::math::exports::find(name);
  if (!r) {
    std::fprintf(stderr, "%s is not on the list of exports\n", name);
    std::exit(2);
  }
  return {name, r->symbol.data(), shape_of(r->signature), measured, f, std::move(ranges)};
}

inline std::vector<export_entry> exports() {
  std::vector<export_entry> v;
  for (const vt::function_entry& e : vt::catalogue())
    v.push_back(listed(vt::name(e.f), true, e.f, e.intervals));
  // The exact exports: the boxes of their catalogue rows.
  auto exact = [&](const char* name) {
    const vorna::catalogue::row* r = vorna::catalogue::find(name);
    if (!r || r->boxes.empty()) {
      std::fprintf(stderr, "%s has no boxes in the export catalogue\n", name);
      std::exit(2);
    }
    v.push_back(listed(name, false, {}, r->boxes));
  };
  for (const char* name :
       {"copysign", "fmax", "fmin", "nextafter", "nexttoward", "round", "trunc", "lround",
        "llround", "signbit", "fpclassify", "isfinite", "isinf", "isnan", "isnormal"})
    exact(name);
  // Every double export of the list, once. The float and long double
  // companions are not compared here yet: their calls need shapes of their
  // own types.
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
    if (vorna::math::exports::argument_type(r.signature) !=
            vorna::math::exports::real_type::double_type ||
        vorna::math::exports::writes_sign(r.signature))
      continue;
    int seen = 0;
    for (const export_entry& e : v) seen += r.name == e.name;
    if (seen != 1) {
      std::fprintf(stderr, "%.*s is checked %d times, not once\n", static_cast<int>(r.name.size()),
                   r.name.data(), seen);
      std::exit(2);
    }
  }
  return v;
}

struct input {
  double x = 0, y = 0;
  long double toward = 0;
};

// 70 % from the useful ranges (one box after the other), 30 % any pattern.
inline std::vector<input> draw_inputs(const export_entry& e, std::size_t n, std::uint64_t seed) {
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
    a.toward = (i % 3 == 0)
                   ? static_cast<long double>(a.x) + std::ldexp(static_cast<long double>(a.x), -60)
                   : static_cast<long double>(a.y);
  }
  return in;
}

// One flavour of the library: its exports by name.
struct library {
  void* handle = nullptr;
  std::vector<void*> entry;
};

inline library open_library(const char* path, const std::vector<export_entry>& entries) {
  library lib;
  lib.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(2);
  }
  for (const export_entry& s : entries) {
    void* p = dlsym(lib.handle, s.symbol);
    if (!p) {
      std::fprintf(stderr, "%s has no %s\n", path, s.symbol);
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
inline outcome call(const export_entry& e, void* p, const input& a) {
  std::uint64_t r = 0;
  errno = 0;
  switch (e.s) {
    case shape::unary:
      r = bits_of(reinterpret_cast<double (*)(double)>(p)(a.x));
      break;
    case shape::binary:
      r = bits_of(reinterpret_cast<double (*)(double, double)>(p)(a.x, a.y));
      break;
    case shape::toward:
      r = bits_of(reinterpret_cast<double (*)(double, long double)>(p)(a.x, a.toward));
      break;
    case shape::to_long:
      r = static_cast<std::uint64_t>(reinterpret_cast<long (*)(double)>(p)(a.x));
      break;
    case shape::to_long_long:
      r = static_cast<std::uint64_t>(reinterpret_cast<long long (*)(double)>(p)(a.x));
      break;
    case shape::to_bool:
      r = reinterpret_cast<bool (*)(double)>(p)(a.x);
      break;
    case shape::to_int:
      r = static_cast<std::uint64_t>(reinterpret_cast<int (*)(double)>(p)(a.x));
      break;
  }
  return {r, errno};
}

}  // namespace agreement
}  // namespace testing
}  // namespace vorna

#endif
