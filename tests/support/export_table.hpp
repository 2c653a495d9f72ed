// The exported functions, as one table that the reliability tests and the
// fuzz target walk: every entry calls one export through a uniform
// signature, so a sweep, a soak or a fuzz input reaches all of them the same
// way. The table is made from the list of exports (libs/math/exports.def).
#ifndef VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP
#define VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "export_list.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

namespace vorna_reliability {

// Every export, in the order of the list of exports; the invariant checks
// switch on it.
enum class fn {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) name,
#include "exports.def"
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
  int arity;  // 1 or 2; nexttoward counts as 2 (y is `toward`)
  result_kind kind;
  bool may_set_errno;  // false: the export never touches errno at all
  caller call;
};

// One entry per row of the list: arity, kind and call from the row's
// signature.
#define VORNA_REL_FUNCTION_c(name) vorna_##name
#define VORNA_REL_FUNCTION_tr1(name) vorna::math::tr1::name<double>
#define VORNA_REL_SHAPE_d_d 1, result_kind::real
#define VORNA_REL_SHAPE_d_dd 2, result_kind::real
#define VORNA_REL_SHAPE_d_dld 2, result_kind::real
#define VORNA_REL_SHAPE_l_d 1, result_kind::integer
#define VORNA_REL_SHAPE_ll_d 1, result_kind::integer
#define VORNA_REL_SHAPE_i_d 1, result_kind::integer
#define VORNA_REL_SHAPE_b_d 1, result_kind::boolean
#define VORNA_REL_CALL_d_d(f) [](const args& a) { return bits_of(f(a.x)); }
#define VORNA_REL_CALL_d_dd(f) [](const args& a) { return bits_of(f(a.x, a.y)); }
#define VORNA_REL_CALL_d_dld(f) [](const args& a) { return bits_of(f(a.x, a.toward)); }
#define VORNA_REL_CALL_INTEGER(f) [](const args& a) { return static_cast<std::uint64_t>(f(a.x)); }
#define VORNA_REL_CALL_l_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_ll_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_i_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_b_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_SETS_ERRNO(errors) \
  (vorna::math::exports::errno_use::errors == vorna::math::exports::errno_use::sets_errno)

inline const entry exports[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)  \
  {#name, fn::name, VORNA_REL_SHAPE_##sig, VORNA_REL_SETS_ERRNO(errors), \
   VORNA_REL_CALL_##sig(VORNA_REL_FUNCTION_##link(name))},
#include "exports.def"
};

#undef VORNA_REL_FUNCTION_c
#undef VORNA_REL_FUNCTION_tr1
#undef VORNA_REL_SHAPE_d_d
#undef VORNA_REL_SHAPE_d_dd
#undef VORNA_REL_SHAPE_d_dld
#undef VORNA_REL_SHAPE_l_d
#undef VORNA_REL_SHAPE_ll_d
#undef VORNA_REL_SHAPE_i_d
#undef VORNA_REL_SHAPE_b_d
#undef VORNA_REL_CALL_d_d
#undef VORNA_REL_CALL_d_dd
#undef VORNA_REL_CALL_d_dld
#undef VORNA_REL_CALL_INTEGER
#undef VORNA_REL_CALL_l_d
#undef VORNA_REL_CALL_ll_d
#undef VORNA_REL_CALL_i_d
#undef VORNA_REL_CALL_b_d
#undef VORNA_REL_SETS_ERRNO

inline const entry* find_export(fn id) {
  for (const entry& e : exports)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace vorna_reliability

#endif
