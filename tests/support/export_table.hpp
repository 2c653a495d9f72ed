// The exported functions, as one table that the reliability tests and the
// fuzz target walk: every entry calls one export through a uniform
// signature, so a sweep, a soak or a fuzz input reaches all of them the same
// way. An export that is added to the library gets one line here.
#ifndef VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP
#define VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vorna/math_c99.h"
#include "vorna/math/tools/bits.hpp"

namespace vorna_reliability {

// Every export, whether or not it is in the table yet; the invariant checks
// switch on it.
enum class fn {
  acosh, asinh, atanh, cbrt, copysign, erf, erfc, expm1, fmax, fmin, hypot, lgamma,
  llround, log1p, lround, nextafter, nexttoward, round, tgamma, trunc,
  signbit, fpclassify, isfinite, isinf, isnan, isnormal
};

// What the result of an export is: a double, an integer (lround, llround,
// fpclassify) or a truth value.
enum class result_kind { real, integer, boolean };

// The arguments of one call: x for every export, y for the two-argument
// ones, toward for nexttoward's long double direction.
struct args {
  double x = 0.0;
  double y = 0.0;
  long double toward = 0.0L;
};

inline std::uint64_t bits_of(double v) { return vorna::math::tools::bits_of(v); }
inline double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }

// An entry's call returns its result as 64 bits: the bit pattern of a
// double, or the integer or truth value converted.
using caller = std::uint64_t (*)(const args&);

struct entry {
  const char* name;
  fn id;
  int arity;            // 1 or 2; nexttoward counts as 2 (y is `toward`)
  result_kind kind;
  bool may_set_errno;   // false: the export never touches errno at all
  caller call;
};

#define VORNA_REL_UNARY(f) \
  {#f, fn::f, 1, result_kind::real, true, [](const args& a) { return bits_of(vorna_##f(a.x)); }}
#define VORNA_REL_BINARY(f, errs)                    \
  {#f, fn::f, 2, result_kind::real, errs,            \
   [](const args& a) { return bits_of(vorna_##f(a.x, a.y)); }}
#define VORNA_REL_PREDICATE(f, kind)                \
  {#f, fn::f, 1, kind, false, [](const args& a) {   \
     return static_cast<std::uint64_t>(vorna::math::tr1::f<double>(a.x)); }}

inline const entry exports[] = {
    VORNA_REL_UNARY(acosh),
    VORNA_REL_UNARY(asinh),
    VORNA_REL_UNARY(atanh),
    VORNA_REL_UNARY(cbrt),
    VORNA_REL_BINARY(copysign, false),
    VORNA_REL_UNARY(erf),
    VORNA_REL_UNARY(erfc),
    VORNA_REL_UNARY(expm1),
    VORNA_REL_BINARY(fmax, false),
    VORNA_REL_BINARY(fmin, false),
    VORNA_REL_BINARY(hypot, true),
    VORNA_REL_UNARY(lgamma),
    {"llround", fn::llround, 1, result_kind::integer, true,
     [](const args& a) { return static_cast<std::uint64_t>(vorna_llround(a.x)); }},
    VORNA_REL_UNARY(log1p),
    VORNA_REL_BINARY(nextafter, true),
    {"nexttoward", fn::nexttoward, 2, result_kind::real, true,
     [](const args& a) { return bits_of(vorna_nexttoward(a.x, a.toward)); }},
    {"lround", fn::lround, 1, result_kind::integer, true,
     [](const args& a) { return static_cast<std::uint64_t>(vorna_lround(a.x)); }},
    VORNA_REL_UNARY(round),
    VORNA_REL_UNARY(tgamma),
    VORNA_REL_UNARY(trunc),
    VORNA_REL_PREDICATE(signbit, result_kind::boolean),
    VORNA_REL_PREDICATE(fpclassify, result_kind::integer),
    VORNA_REL_PREDICATE(isfinite, result_kind::boolean),
    VORNA_REL_PREDICATE(isinf, result_kind::boolean),
    VORNA_REL_PREDICATE(isnan, result_kind::boolean),
    VORNA_REL_PREDICATE(isnormal, result_kind::boolean),
};

#undef VORNA_REL_UNARY
#undef VORNA_REL_BINARY
#undef VORNA_REL_PREDICATE

// The boundary is 20 C functions and 6 classification predicates; a sweep
// that left one out would pass without having looked at it.
static_assert(sizeof exports / sizeof exports[0] == 26, "every export has its entry");

inline const entry* find_export(fn id) {
  for (const entry& e : exports)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace vorna_reliability

#endif
