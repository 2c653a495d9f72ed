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
enum class signature { d_d, d_dd, d_dld, l_d, ll_d, b_d, i_d };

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
