// The list of exports (exports.def) as C++ values, for the code that walks
// it at compile time or at run time: each row's name, signature, floating-
// point mode handling, use of errno, version node and symbol, in the order
// of the list.
#ifndef VORNA_MATH_EXPORT_LIST_HPP
#define VORNA_MATH_EXPORT_LIST_HPP

#include <cstddef>
#include <string_view>

namespace vorna {
namespace math {
namespace exports {

enum class linkage { c, tr1 };

// Result and parameters (exports.def names them).
enum class signature {
  d_d,
  d_dd,
  d_dld,
  l_d,
  ll_d,
  b_d,
  i_d,
  f_f,
  f_ff,
  f_fld,
  l_f,
  ll_f,
  b_f,
  i_f,
  ld_ld,
  ld_ldld,
  l_ld,
  ll_ld,
  b_ld,
  i_ld,
  d_dpi,
  f_fpi,
  ld_ldpi
};

// The floating type an export takes as its first argument.
enum class real_type { float_type, double_type, long_double_type };

enum class mode_handling {
  none,
  library,
  library_x87,
  library_past_bit_tests,
  library_keeping_flush
};

enum class errno_use { sets_errno, leaves_errno };

// The exports by name, for code that picks one row.
enum class id {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) name,
#include "exports.def"
};

struct row {
  std::string_view name;
  exports::linkage linkage;
  exports::signature signature;
  exports::mode_handling modes;
  exports::errno_use errno_use;
  std::string_view node;
  std::string_view symbol;
};

inline constexpr row list[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) \
  {#name,                                                               \
   exports::linkage::link,                                              \
   exports::signature::sig,                                             \
   exports::mode_handling::modes,                                       \
   exports::errno_use::errors,                                          \
   #node,                                                               \
   #symbol},
#include "exports.def"
};

inline constexpr std::size_t count = sizeof list / sizeof list[0];

constexpr const row& of(id e) { return list[static_cast<std::size_t>(e)]; }

// The type of the first argument of a signature; the float and long double
// companions of a double export take theirs in that type throughout.
constexpr real_type argument_type(signature s) {
  switch (s) {
    case signature::f_f:
    case signature::f_ff:
    case signature::f_fld:
    case signature::l_f:
    case signature::ll_f:
    case signature::b_f:
    case signature::i_f:
    case signature::f_fpi:
      return real_type::float_type;
    case signature::ld_ld:
    case signature::ld_ldld:
    case signature::l_ld:
    case signature::ll_ld:
    case signature::b_ld:
    case signature::i_ld:
    case signature::ld_ldpi:
      return real_type::long_double_type;
    default:
      return real_type::double_type;
  }
}

// The number of floating arguments (the sign pointer of lgamma_r is none).
constexpr int arity(signature s) {
  return s == signature::d_dd || s == signature::d_dld || s == signature::f_ff ||
                 s == signature::f_fld || s == signature::ld_ldld
             ? 2
             : 1;
}

// Whether the export also writes the sign of gamma through an int*.
constexpr bool writes_sign(signature s) {
  return s == signature::d_dpi || s == signature::f_fpi || s == signature::ld_ldpi;
}

// The index in the list of the double export a float or long double
// export is the companion of (its own index for a double export), or
// `count` where the list has none: the companions take their ranges, cases
// and prose from it. The companion's name is the double one's with f or l
// inserted before the end (erff, erfl) or before a final "_r" (lgammaf_r,
// lgammal_r of lgamma_r). An index, not a pointer, so that the checks made
// at compile time compare no addresses (which the sanitizers' builds do
// not fold).
constexpr std::size_t double_index_of(const row& r) {
  std::size_t self = 0;
  while (self < count && !(list[self].name == r.name)) ++self;
  if (argument_type(r.signature) == real_type::double_type) return self;
  const std::string_view n = r.name;
  const bool reentrant = n.size() > 3 && n.substr(n.size() - 2) == "_r";
  const std::size_t at = n.size() - (reentrant ? 3 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    const row& d = list[i];
    if (argument_type(d.signature) == real_type::double_type && d.name.size() + 1 == n.size() &&
        d.name.substr(0, at) == n.substr(0, at) && d.name.substr(at) == n.substr(at + 1))
      return i;
  }
  return count;
}

// The same as the row itself, or null.
constexpr const row* double_of(const row& r) {
  const std::size_t i = double_index_of(r);
  return i < count ? &list[i] : nullptr;
}

// The row named `name`, or null: lets a table kept elsewhere (a benchmark's
// ranges, a document's text) check at compile time that it names exports.
constexpr const row* find(std::string_view name) {
  for (const row& r : list)
    if (r.name == name) return &r;
  return nullptr;
}

// The queries of the library about itself (the VORNA_MATH_QUERY rows): the
// computing exports above do not include them.
enum class query_signature { s_v };

struct query_row {
  std::string_view name;
  exports::query_signature signature;
  std::string_view node;
  std::string_view symbol;
};

inline constexpr query_row queries[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)
#define VORNA_MATH_QUERY(name, sig, node, symbol) \
  {#name, exports::query_signature::sig, #node, #symbol},
#include "exports.def"
};

inline constexpr std::size_t query_count = sizeof queries / sizeof queries[0];

// The function pointer type of each signature.
template <signature S>
struct function_type;
template <>
struct function_type<signature::d_d> {
  using type = double (*)(double);
};
template <>
struct function_type<signature::d_dd> {
  using type = double (*)(double, double);
};
template <>
struct function_type<signature::d_dld> {
  using type = double (*)(double, long double);
};
template <>
struct function_type<signature::l_d> {
  using type = long (*)(double);
};
template <>
struct function_type<signature::ll_d> {
  using type = long long (*)(double);
};
template <>
struct function_type<signature::b_d> {
  using type = bool (*)(double);
};
template <>
struct function_type<signature::i_d> {
  using type = int (*)(double);
};

template <>
struct function_type<signature::f_f> {
  using type = float (*)(float);
};
template <>
struct function_type<signature::f_ff> {
  using type = float (*)(float, float);
};
template <>
struct function_type<signature::f_fld> {
  using type = float (*)(float, long double);
};
template <>
struct function_type<signature::l_f> {
  using type = long (*)(float);
};
template <>
struct function_type<signature::ll_f> {
  using type = long long (*)(float);
};
template <>
struct function_type<signature::b_f> {
  using type = bool (*)(float);
};
template <>
struct function_type<signature::i_f> {
  using type = int (*)(float);
};
template <>
struct function_type<signature::ld_ld> {
  using type = long double (*)(long double);
};
template <>
struct function_type<signature::ld_ldld> {
  using type = long double (*)(long double, long double);
};
template <>
struct function_type<signature::l_ld> {
  using type = long (*)(long double);
};
template <>
struct function_type<signature::ll_ld> {
  using type = long long (*)(long double);
};
template <>
struct function_type<signature::b_ld> {
  using type = bool (*)(long double);
};
template <>
struct function_type<signature::i_ld> {
  using type = int (*)(long double);
};
template <>
struct function_type<signature::d_dpi> {
  using type = double (*)(double, int*);
};
template <>
struct function_type<signature::f_fpi> {
  using type = float (*)(float, int*);
};
template <>
struct function_type<signature::ld_ldpi> {
  using type = long double (*)(long double, int*);
};

template <query_signature S>
struct query_function_type;
template <>
struct query_function_type<query_signature::s_v> {
  using type = const char* (*)();
};

}  // namespace exports
}  // namespace math
}  // namespace vorna

#endif
