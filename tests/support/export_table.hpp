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

// The arguments of the float and long double exports, made from the
// double arguments on their bits, so that no conversion by the caller's
// modes (a rounding direction, denormals-are-zero, an unmasked invalid
// operation on a signalling NaN) changes what an export is called with.
// A double within float's range, subnormals included, gives the float its
// leading bits make (truncation toward zero; the NaNs stay NaNs, of the
// same sign); any other double gives the float of its top 32 bits, so that
// uniform bit patterns stay uniform bit patterns of float.
inline float float_argument(double v) {
  const std::uint64_t b = bits_of(v);
  const std::uint32_t sign = static_cast<std::uint32_t>(b >> 32) & 0x80000000u;
  const int field = static_cast<int>((b >> 52) & 0x7ff);
  const std::uint64_t fraction = b & 0x000fffffffffffffULL;
  std::uint32_t f;
  if (field == 0x7ff)
    f = sign | 0x7f800000u | static_cast<std::uint32_t>(fraction >> 29) | (fraction ? 1u : 0u);
  else if (field == 0 && fraction == 0)
    f = sign;
  else if (field >= 1023 - 126 && field <= 1023 + 127)
    f = sign | static_cast<std::uint32_t>(field - 1023 + 127) << 23 |
        static_cast<std::uint32_t>(fraction >> 29);
  else if (field >= 1023 - 149 && field < 1023 - 126)
    f = sign |
        static_cast<std::uint32_t>(((fraction | (1ULL << 52)) >> 29) >> (1023 - 126 - field));
  else
    f = static_cast<std::uint32_t>(b >> 32);
  return vorna::math::tools::float_of(f);
}

// The long double of the same value, on the bits (a signalling NaN stays
// one, with its payload).
inline long double long_double_argument(double v) {
  const std::uint64_t b = bits_of(v);
  const std::uint16_t sign = static_cast<std::uint16_t>((b >> 48) & 0x8000u);
  int field = static_cast<int>((b >> 52) & 0x7ff);
  std::uint64_t fraction = b & 0x000fffffffffffffULL;
  vorna::math::tools::extended_bits e;
  if (field == 0x7ff) {
    e = {(1ULL << 63) | (fraction << 11), static_cast<std::uint16_t>(sign | 0x7fff)};
  } else if (field == 0 && fraction == 0) {
    e = {0, sign};
  } else {
    if (field == 0) {  // a subnormal double is a normal long double
      const int shift = __builtin_clzll(fraction) - 11;
      fraction = (fraction << shift) & 0x000fffffffffffffULL;
      field = 1 - shift;
    }
    e = {(1ULL << 63) | (fraction << 11),
         static_cast<std::uint16_t>(sign | (field - 1023 + 16383))};
  }
  return vorna::math::tools::long_double_of(e);
}

// The 64 bits an entry's call gives for a float result (its 32 bits) and a
// long double one (its significand with the word of sign and exponent
// folded in), and for the value of lgamma_r with the sign it wrote.
inline std::uint64_t result_bits(float v) { return vorna::math::tools::bits_of(v); }
inline std::uint64_t result_bits(double v) { return bits_of(v); }
inline std::uint64_t result_bits(long double v) {
  const vorna::math::tools::extended_bits e = vorna::math::tools::bits_of(v);
  return e.significand ^ (static_cast<std::uint64_t>(e.sign_exponent) * 0x9e3779b97f4a7c15ull);
}
template <class T>
inline std::uint64_t with_sign(T v, int sign) {
  return result_bits(v) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sign)) << 40);
}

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
