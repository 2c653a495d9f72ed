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
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "export_list.hpp"
#include "typed_arguments.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace testing {
namespace agreement {

namespace vt = vorna::testing;
using vorna::math::tools::bits_of;
using vorna::math::tools::double_of;

// The signatures of the boundary, in the three types.
enum class shape { unary, binary, toward, to_long, to_long_long, to_bool, to_int, with_sign };
using vorna::math::exports::real_type;

struct export_entry {
  const char* name;
  const char* symbol;
  shape s;
  real_type type;  // of the first argument and of a floating result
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
    case signature::f_f:
    case signature::ld_ld:
      return shape::unary;
    case signature::d_dd:
    case signature::f_ff:
    case signature::ld_ldld:
      return shape::binary;
    case signature::d_dld:
    case signature::f_fld:
      return shape::toward;
    case signature::l_d:
    case signature::l_f:
    case signature::l_ld:
      return shape::to_long;
    case signature::ll_d:
    case signature::ll_f:
    case signature::ll_ld:
      return shape::to_long_long;
    case signature::b_d:
    case signature::b_f:
    case signature::b_ld:
      return shape::to_bool;
    case signature::i_d:
    case signature::i_f:
    case signature::i_ld:
      return shape::to_int;
    case signature::d_dpi:
    case signature::f_fpi:
    case signature::ld_ldpi:
      return shape::with_sign;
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
  return {name,
          r->symbol.data(),
          shape_of(r->signature),
          vorna::math::exports::argument_type(r->signature),
          measured,
          f,
          std::move(ranges)};
}

// Every export of the list, once: the double ones with the catalogue's
// working intervals or boxes, and after them the float and long double
// companions and the _r forms, which take the function, the measure and the
// ranges of the double export whose function they compute (lgamma's for
// the _r forms), their arguments converted to their own type.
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
  const std::size_t doubles = v.size();
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
    const vorna::math::exports::row* d = vorna::math::exports::double_of(r);
    if (d == &r && !vorna::math::exports::writes_sign(r.signature)) continue;
    const std::string_view family = vorna::math::exports::writes_sign(r.signature)
                                        ? std::string_view("lgamma")
                                    : d ? d->name
                                        : std::string_view();
    const export_entry* of = nullptr;
    for (std::size_t i = 0; i < doubles; ++i)
      if (family == v[i].name) of = &v[i];
    if (!of) {
      std::fprintf(stderr, "%.*s has no double export to take its ranges from\n",
                   static_cast<int>(r.name.size()), r.name.data());
      std::exit(2);
    }
    const export_entry base = *of;
    v.push_back(listed(r.name.data(), base.measured, base.f, base.ranges));
  }
  // Every export of the list, once.
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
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

// One call's outcome: its result as 64 bits (a float's 32, a double's 64, a
// long double's 80 folded into 64 as the reliability table folds them; an
// integer or truth value converted; the sign of gamma of the _r forms
// folded in), the errno it left, and a floating result as a long double
// with the sign of gamma apart, for the measures.
struct outcome {
  std::uint64_t bits;
  int err;
  long double value = 0;
  int sign = 0;
};

// The arguments of an export in its type: float and long double made from
// the drawn doubles on their bits; a long double export's second argument
// is the long double direction for nextafterl and nexttowardl and y
// otherwise.
inline float float_x(const input& a) { return vorna_reliability::float_argument(a.x); }
inline float float_y(const input& a) { return vorna_reliability::float_argument(a.y); }
inline long double long_double_x(const input& a) {
  return vorna_reliability::long_double_argument(a.x);
}
inline long double long_double_y(const export_entry& e, const input& a) {
  return std::strncmp(e.name, "next", 4) == 0 ? a.toward
                                              : vorna_reliability::long_double_argument(a.y);
}

// The call, with errno cleared before it.
inline outcome call(const export_entry& e, void* p, const input& a) {
  using vorna_reliability::result_bits;
  outcome o{0, 0};
  errno = 0;
  const auto real = [&](auto r) {
    o.bits = result_bits(r);
    o.value = r;
  };
  const auto integer = [&](auto r) { o.bits = static_cast<std::uint64_t>(r); };
  switch (e.type) {
    case real_type::double_type:
      switch (e.s) {
        case shape::unary:
          real(reinterpret_cast<double (*)(double)>(p)(a.x));
          break;
        case shape::binary:
          real(reinterpret_cast<double (*)(double, double)>(p)(a.x, a.y));
          break;
        case shape::toward:
          real(reinterpret_cast<double (*)(double, long double)>(p)(a.x, a.toward));
          break;
        case shape::to_long:
          integer(reinterpret_cast<long (*)(double)>(p)(a.x));
          break;
        case shape::to_long_long:
          integer(reinterpret_cast<long long (*)(double)>(p)(a.x));
          break;
        case shape::to_bool:
          integer(reinterpret_cast<bool (*)(double)>(p)(a.x));
          break;
        case shape::to_int:
          integer(reinterpret_cast<int (*)(double)>(p)(a.x));
          break;
        case shape::with_sign:
          real(reinterpret_cast<double (*)(double, int*)>(p)(a.x, &o.sign));
          break;
      }
      break;
    case real_type::float_type:
      switch (e.s) {
        case shape::unary:
          real(reinterpret_cast<float (*)(float)>(p)(float_x(a)));
          break;
        case shape::binary:
          real(reinterpret_cast<float (*)(float, float)>(p)(float_x(a), float_y(a)));
          break;
        case shape::toward:
          real(reinterpret_cast<float (*)(float, long double)>(p)(float_x(a), a.toward));
          break;
        case shape::to_long:
          integer(reinterpret_cast<long (*)(float)>(p)(float_x(a)));
          break;
        case shape::to_long_long:
          integer(reinterpret_cast<long long (*)(float)>(p)(float_x(a)));
          break;
        case shape::to_bool:
          integer(reinterpret_cast<bool (*)(float)>(p)(float_x(a)));
          break;
        case shape::to_int:
          integer(reinterpret_cast<int (*)(float)>(p)(float_x(a)));
          break;
        case shape::with_sign:
          real(reinterpret_cast<float (*)(float, int*)>(p)(float_x(a), &o.sign));
          break;
      }
      break;
    case real_type::long_double_type:
      switch (e.s) {
        case shape::unary:
          real(reinterpret_cast<long double (*)(long double)>(p)(long_double_x(a)));
          break;
        case shape::binary:
        case shape::toward:
          real(reinterpret_cast<long double (*)(long double, long double)>(p)(long_double_x(a),
                                                                              long_double_y(e, a)));
          break;
        case shape::to_long:
          integer(reinterpret_cast<long (*)(long double)>(p)(long_double_x(a)));
          break;
        case shape::to_long_long:
          integer(reinterpret_cast<long long (*)(long double)>(p)(long_double_x(a)));
          break;
        case shape::to_bool:
          integer(reinterpret_cast<bool (*)(long double)>(p)(long_double_x(a)));
          break;
        case shape::to_int:
          integer(reinterpret_cast<int (*)(long double)>(p)(long_double_x(a)));
          break;
        case shape::with_sign:
          real(reinterpret_cast<long double (*)(long double, int*)>(p)(long_double_x(a), &o.sign));
          break;
      }
      break;
  }
  o.err = errno;
  if (e.s == shape::with_sign)
    o.bits ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(o.sign)) << 40;
  return o;
}

}  // namespace agreement
}  // namespace testing
}  // namespace vorna

#endif
