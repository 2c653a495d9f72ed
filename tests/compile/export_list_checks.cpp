// The public header against the list of exports, checked by the compiler:
// every row is declared in <vorna/math_c99.h> with the signature its row
// gives, with C linkage as vorna_<name> or as the instance of the template
// vorna::math::tr1::<name> for the row's type. The header stays free of the list;
// the symbol test checks the other way, that the header declares nothing
// the list does not have.
#include <type_traits>

#include "export_list.hpp"
#include "tr1_instances.hpp"
#include "vorna/math_c99.h"

namespace {
using namespace vorna::math::exports;

constexpr std::string_view name_of(id e) { return of(e).name; }

#define VORNA_MATH_EXPORT_c(name) &vorna_##name
#define VORNA_MATH_EXPORT_tr1(name) +vorna::math::exports::tr1_instance::name
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)         \
  static_assert(std::is_same<decltype(VORNA_MATH_EXPORT_##link(name)),          \
                             function_type<signature::sig>::type>::value,       \
                "the header declares " #name " with the signature of its row"); \
  static_assert(name_of(id::name) == #name, "the enumeration follows the list");
#include "exports.def"
#undef VORNA_MATH_EXPORT_c
#undef VORNA_MATH_EXPORT_tr1

// The queries, with C linkage as vorna_<name>.
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)
#define VORNA_MATH_QUERY(name, sig, node, symbol)                                     \
  static_assert(std::is_same<decltype(&vorna_##name),                                 \
                             query_function_type<query_signature::sig>::type>::value, \
                "the header declares " #name " with the signature of its row");
#include "exports.def"

// Every float and long double export is the companion of a double export
// of the list, whose name it carries with f or l.
constexpr bool companions_have_double_exports() {
  for (const row& r : list)
    if (double_index_of(r) == count) return false;
  return true;
}
static_assert(companions_have_double_exports(), "a companion's double export is in the list");
constexpr std::size_t index_of(id e) { return static_cast<std::size_t>(e); }
static_assert(double_index_of(of(id::erff)) == index_of(id::erf) &&
                  double_index_of(of(id::erfcl)) == index_of(id::erfc) &&
                  double_index_of(of(id::lgammal_r)) == index_of(id::lgamma_r) &&
                  double_index_of(of(id::isnanl)) == index_of(id::isnan) &&
                  double_index_of(of(id::lgamma_r)) == index_of(id::lgamma_r),
              "the companions' names lead to their double exports");

// The symbol of a C export is its name.
constexpr bool c_symbols_are_names() {
  for (const row& r : list)
    if (r.linkage == linkage::c && r.symbol.substr(6) != r.name) return false;
  for (const query_row& r : queries)
    if (r.symbol.substr(6) != r.name) return false;
  return true;
}
static_assert(c_symbols_are_names(), "a C export's symbol is vorna_<name>");
}  // namespace
