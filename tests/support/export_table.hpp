// The exported functions, as one table that the reliability tests and the
// fuzz target walk: every entry calls one export through a uniform
// signature, so a sweep, a soak or a fuzz input reaches all of them the same
// way. The table is made from the list of exports (libs/math/exports.def).
#ifndef VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP
#define VORNA_TESTS_SUPPORT_EXPORT_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "export_list.hpp"
#include "tr1_instances.hpp"
#include "typed_arguments.hpp"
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

// The call of f, of the signature S, on the arguments, as the entries of
// the table below make it: for the programs that reach an export through
// its address (vorna-compare-exports).
template <vorna::math::exports::signature S>
inline std::uint64_t call_by_signature(typename vorna::math::exports::function_type<S>::type f,
                                       const args& a) {
  using vorna::math::exports::real_type;
  using vorna::math::exports::signature;
  constexpr real_type type = vorna::math::exports::argument_type(S);
  const auto x = [&] {
    if constexpr (type == real_type::float_type)
      return float_argument(a.x);
    else if constexpr (type == real_type::long_double_type)
      return long_double_argument(a.x);
    else
      return a.x;
  }();
  if constexpr (S == signature::d_dd)
    return result_bits(f(x, a.y));
  else if constexpr (S == signature::f_ff)
    return result_bits(f(x, float_argument(a.y)));
  else if constexpr (S == signature::d_dld || S == signature::f_fld || S == signature::ld_ldld)
    return result_bits(f(x, a.toward));
  else if constexpr (vorna::math::exports::writes_sign(S)) {
    int sign = 0;
    const auto r = f(x, &sign);
    return with_sign(r, sign);
  } else {
    const auto r = f(x);
    if constexpr (std::is_floating_point<decltype(r)>::value)
      return result_bits(r);
    else
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(r));
  }
}

// An entry's call returns its result as 64 bits: the bit pattern of a
// double, or the integer or truth value converted.
using caller = std::uint64_t (*)(const args&);

// A call's result in full, for the checks that need more than the 64 bits
// of `call`: a long double result (whose 80 bits `call` folds into 64) or
// the integer or truth value of an export of a long double, as a long
// double, and the sign of gamma that the _r forms write. The arguments are
// long doubles, converted to the export's own types (exactly where they
// hold values of those types), so that a long double export can be called
// on any 80-bit pattern, the ones no double reaches included.
struct wide_result {
  long double value;
  int sign;
};
using wide_caller = wide_result (*)(long double x, long double y);

struct entry {
  const char* name;
  fn id;
  int arity;  // 1 or 2; nexttoward counts as 2 (y is `toward`)
  result_kind kind;
  bool may_set_errno;  // false: the export never touches errno at all
  caller call;
  // The full result, for the exports of a long double and the _r forms;
  // null for the others.
  wide_caller wide = nullptr;
};

// One entry per row of the list: arity, kind and call from the row's
// signature.
#define VORNA_REL_FUNCTION_c(name) vorna_##name
#define VORNA_REL_FUNCTION_tr1(name) vorna::math::exports::tr1_instance::name
#define VORNA_REL_SHAPE_d_d 1, result_kind::real
#define VORNA_REL_SHAPE_d_dd 2, result_kind::real
#define VORNA_REL_SHAPE_d_dld 2, result_kind::real
#define VORNA_REL_SHAPE_l_d 1, result_kind::integer
#define VORNA_REL_SHAPE_ll_d 1, result_kind::integer
#define VORNA_REL_SHAPE_i_d 1, result_kind::integer
#define VORNA_REL_SHAPE_b_d 1, result_kind::boolean
#define VORNA_REL_SHAPE_f_f 1, result_kind::real
#define VORNA_REL_SHAPE_f_ff 2, result_kind::real
#define VORNA_REL_SHAPE_f_fld 2, result_kind::real
#define VORNA_REL_SHAPE_l_f 1, result_kind::integer
#define VORNA_REL_SHAPE_ll_f 1, result_kind::integer
#define VORNA_REL_SHAPE_i_f 1, result_kind::integer
#define VORNA_REL_SHAPE_b_f 1, result_kind::boolean
#define VORNA_REL_SHAPE_ld_ld 1, result_kind::real
#define VORNA_REL_SHAPE_ld_ldld 2, result_kind::real
#define VORNA_REL_SHAPE_l_ld 1, result_kind::integer
#define VORNA_REL_SHAPE_ll_ld 1, result_kind::integer
#define VORNA_REL_SHAPE_i_ld 1, result_kind::integer
#define VORNA_REL_SHAPE_b_ld 1, result_kind::boolean
#define VORNA_REL_SHAPE_d_dpi 1, result_kind::real
#define VORNA_REL_SHAPE_f_fpi 1, result_kind::real
#define VORNA_REL_SHAPE_ld_ldpi 1, result_kind::real
#define VORNA_REL_CALL_d_d(f) [](const args& a) { return bits_of(f(a.x)); }
#define VORNA_REL_CALL_d_dd(f) [](const args& a) { return bits_of(f(a.x, a.y)); }
#define VORNA_REL_CALL_d_dld(f) [](const args& a) { return bits_of(f(a.x, a.toward)); }
#define VORNA_REL_CALL_INTEGER(f) [](const args& a) { return static_cast<std::uint64_t>(f(a.x)); }
#define VORNA_REL_CALL_l_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_ll_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_i_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_CALL_b_d(f) VORNA_REL_CALL_INTEGER(f)
#define VORNA_REL_F(v) float_argument(v)
#define VORNA_REL_LD(v) long_double_argument(v)
#define VORNA_REL_CALL_f_f(f) [](const args& a) { return result_bits(f(VORNA_REL_F(a.x))); }
#define VORNA_REL_CALL_f_ff(f) \
  [](const args& a) { return result_bits(f(VORNA_REL_F(a.x), VORNA_REL_F(a.y))); }
#define VORNA_REL_CALL_f_fld(f) \
  [](const args& a) { return result_bits(f(VORNA_REL_F(a.x), a.toward)); }
#define VORNA_REL_CALL_ld_ld(f) [](const args& a) { return result_bits(f(VORNA_REL_LD(a.x))); }
#define VORNA_REL_CALL_ld_ldld(f) \
  [](const args& a) { return result_bits(f(VORNA_REL_LD(a.x), a.toward)); }
#define VORNA_REL_CALL_INTEGER_OF(f, convert) \
  [](const args& a) { return static_cast<std::uint64_t>(f(convert(a.x))); }
#define VORNA_REL_CALL_l_f(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_F)
#define VORNA_REL_CALL_ll_f(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_F)
#define VORNA_REL_CALL_i_f(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_F)
#define VORNA_REL_CALL_b_f(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_F)
#define VORNA_REL_CALL_l_ld(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_LD)
#define VORNA_REL_CALL_ll_ld(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_LD)
#define VORNA_REL_CALL_i_ld(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_LD)
#define VORNA_REL_CALL_b_ld(f) VORNA_REL_CALL_INTEGER_OF(f, VORNA_REL_LD)
#define VORNA_REL_CALL_SIGNED(f, convert)  \
  [](const args& a) {                      \
    int sign = 0;                          \
    const auto r = f(convert(a.x), &sign); \
    return with_sign(r, sign);             \
  }
#define VORNA_REL_CALL_d_dpi(f) VORNA_REL_CALL_SIGNED(f, )
#define VORNA_REL_CALL_f_fpi(f) VORNA_REL_CALL_SIGNED(f, VORNA_REL_F)
#define VORNA_REL_CALL_ld_ldpi(f) VORNA_REL_CALL_SIGNED(f, VORNA_REL_LD)
#define VORNA_REL_SETS_ERRNO(errors) \
  (vorna::math::exports::errno_use::errors == vorna::math::exports::errno_use::sets_errno)
#define VORNA_REL_WIDE_NONE(f) nullptr
#define VORNA_REL_WIDE_d_d(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_d_dd(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_d_dld(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_l_d(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_ll_d(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_i_d(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_b_d(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_f_f(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_f_ff(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_f_fld(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_l_f(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_ll_f(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_i_f(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_b_f(f) VORNA_REL_WIDE_NONE(f)
#define VORNA_REL_WIDE_ld_ld(f) [](long double x, long double) { return wide_result{f(x), 0}; }
#define VORNA_REL_WIDE_ld_ldld(f) \
  [](long double x, long double y) { return wide_result{f(x, y), 0}; }
#define VORNA_REL_WIDE_INTEGER(f) \
  [](long double x, long double) { return wide_result{static_cast<long double>(f(x)), 0}; }
#define VORNA_REL_WIDE_l_ld(f) VORNA_REL_WIDE_INTEGER(f)
#define VORNA_REL_WIDE_ll_ld(f) VORNA_REL_WIDE_INTEGER(f)
#define VORNA_REL_WIDE_i_ld(f) VORNA_REL_WIDE_INTEGER(f)
#define VORNA_REL_WIDE_b_ld(f) VORNA_REL_WIDE_INTEGER(f)
#define VORNA_REL_WIDE_SIGNED(f, type)                    \
  [](long double x, long double) {                        \
    int sign = 0;                                         \
    const long double r = f(static_cast<type>(x), &sign); \
    return wide_result{r, sign};                          \
  }
#define VORNA_REL_WIDE_d_dpi(f) VORNA_REL_WIDE_SIGNED(f, double)
#define VORNA_REL_WIDE_f_fpi(f) VORNA_REL_WIDE_SIGNED(f, float)
#define VORNA_REL_WIDE_ld_ldpi(f) VORNA_REL_WIDE_SIGNED(f, long double)

inline const entry exports[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) \
  {#name,                                                               \
   fn::name,                                                            \
   VORNA_REL_SHAPE_##sig,                                               \
   VORNA_REL_SETS_ERRNO(errors),                                        \
   VORNA_REL_CALL_##sig(VORNA_REL_FUNCTION_##link(name)),               \
   VORNA_REL_WIDE_##sig(VORNA_REL_FUNCTION_##link(name))},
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
#undef VORNA_REL_SHAPE_f_f
#undef VORNA_REL_SHAPE_f_ff
#undef VORNA_REL_SHAPE_f_fld
#undef VORNA_REL_SHAPE_l_f
#undef VORNA_REL_SHAPE_ll_f
#undef VORNA_REL_SHAPE_i_f
#undef VORNA_REL_SHAPE_b_f
#undef VORNA_REL_SHAPE_ld_ld
#undef VORNA_REL_SHAPE_ld_ldld
#undef VORNA_REL_SHAPE_l_ld
#undef VORNA_REL_SHAPE_ll_ld
#undef VORNA_REL_SHAPE_i_ld
#undef VORNA_REL_SHAPE_b_ld
#undef VORNA_REL_SHAPE_d_dpi
#undef VORNA_REL_SHAPE_f_fpi
#undef VORNA_REL_SHAPE_ld_ldpi
#undef VORNA_REL_F
#undef VORNA_REL_LD
#undef VORNA_REL_CALL_f_f
#undef VORNA_REL_CALL_f_ff
#undef VORNA_REL_CALL_f_fld
#undef VORNA_REL_CALL_ld_ld
#undef VORNA_REL_CALL_ld_ldld
#undef VORNA_REL_CALL_INTEGER_OF
#undef VORNA_REL_CALL_l_f
#undef VORNA_REL_CALL_ll_f
#undef VORNA_REL_CALL_i_f
#undef VORNA_REL_CALL_b_f
#undef VORNA_REL_CALL_l_ld
#undef VORNA_REL_CALL_ll_ld
#undef VORNA_REL_CALL_i_ld
#undef VORNA_REL_CALL_b_ld
#undef VORNA_REL_CALL_SIGNED
#undef VORNA_REL_CALL_d_dpi
#undef VORNA_REL_CALL_f_fpi
#undef VORNA_REL_CALL_ld_ldpi
#undef VORNA_REL_WIDE_NONE
#undef VORNA_REL_WIDE_d_d
#undef VORNA_REL_WIDE_d_dd
#undef VORNA_REL_WIDE_d_dld
#undef VORNA_REL_WIDE_l_d
#undef VORNA_REL_WIDE_ll_d
#undef VORNA_REL_WIDE_i_d
#undef VORNA_REL_WIDE_b_d
#undef VORNA_REL_WIDE_f_f
#undef VORNA_REL_WIDE_f_ff
#undef VORNA_REL_WIDE_f_fld
#undef VORNA_REL_WIDE_l_f
#undef VORNA_REL_WIDE_ll_f
#undef VORNA_REL_WIDE_i_f
#undef VORNA_REL_WIDE_b_f
#undef VORNA_REL_WIDE_ld_ld
#undef VORNA_REL_WIDE_ld_ldld
#undef VORNA_REL_WIDE_INTEGER
#undef VORNA_REL_WIDE_l_ld
#undef VORNA_REL_WIDE_ll_ld
#undef VORNA_REL_WIDE_i_ld
#undef VORNA_REL_WIDE_b_ld
#undef VORNA_REL_WIDE_SIGNED
#undef VORNA_REL_WIDE_d_dpi
#undef VORNA_REL_WIDE_f_fpi
#undef VORNA_REL_WIDE_ld_ldpi

inline const entry* find_export(fn id) {
  for (const entry& e : exports)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace vorna_reliability

#endif
