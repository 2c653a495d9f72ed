#include "functions.hpp"

#include <string_view>
#include <vector>

#include "export_list.hpp"
#include "function_calls.hpp"
#include "tr1_instances.hpp"
#include "vorna/math_c99.h"

namespace vorna_math_tool {
namespace {

namespace exports = vorna::math::exports;

// Telling arguments for the table, per function.
constexpr const char* rounding_samples[] = {
    "2.5", "-2.5", "0.49999999999999994", "-0.3", "inf", "nan", "1e19", nullptr};
constexpr const char* sign_samples[] = {"3", "-0", "-3", "0", "nan", "-1", nullptr};
constexpr const char* minmax_samples[] = {"nan", "2", "0", "-0", "-inf", "1", "2", "nan", nullptr};
constexpr const char* log1p_samples[] = {"1e-300", "-1", "-1.5", "1", "inf", "nan", nullptr};
constexpr const char* expm1_samples[] = {"0.5",
                                         "0.5000000000000001",
                                         "-0",
                                         "1e-310",
                                         "709.782712893384",
                                         "709.7827128933841",
                                         "-1000",
                                         "inf",
                                         "-inf",
                                         "nan",
                                         nullptr};
constexpr const char* acosh_samples[] = {
    "1", "1.0000000000000002", "1.5", "4e9", "0.999", "inf", "nan", nullptr};
constexpr const char* asinh_samples[] = {
    "-0", "1e-310", "1e-5", "0.49999999999999994", "0.5", "-3", "-inf", "nan", nullptr};
constexpr const char* atanh_samples[] = {"1e-310", "0.5",  "0.9999999999999999", "1", "-1", "1.5",
                                         "nan",    nullptr};
constexpr const char* erf_samples[] = {
    "-0", "1e-11", "4.9e-324", "0.5", "-1.5", "5.8", "5.800000190734863", "-inf", "nan", nullptr};
constexpr const char* erfc_samples[] = {
    "-0", "0.49999999999999994", "-0.5", "4.5", "27", "27.5", "28", "-inf", "nan", nullptr};
constexpr const char* tgamma_samples[] = {
    "0.5",  "5",        "169", "170", "171", "172", "-0.5", "-19.5", "-20.5", "-200.5",
    "1e-5", "4.9e-324", "0",   "-0",  "-1",  "inf", "-inf", "nan",   nullptr};
constexpr const char* lgamma_samples[] = {"1",  "2",   "0.5",   "2.5",  "1.25", "1.75",  "14.5",
                                          "15", "100", "1e306", "-0.5", "-2.5", "1e-10", "-1e-10",
                                          "0",  "-1",  "inf",   "-inf", "nan",  nullptr};
constexpr const char* classify_samples[] = {"-0",  "4.9e-324", "2.2250738585072014e-308",
                                            "inf", "nan",      nullptr};
constexpr const char* cbrt_samples[] = {
    "27", "-8", "0.3", "-0", "4.9e-324", "1.7976931348623157e308", "-inf", "nan", nullptr};
constexpr const char* hypot_samples[] = {"3",       "4", "1e-200", "1e-200", "1.5e308",
                                         "1.5e308", "1", "1e-17",  "inf",    "nan",
                                         "nan",     "1", nullptr};
constexpr const char* next_samples[] = {"1",
                                        "2",
                                        "1",
                                        "0",
                                        "0",
                                        "-0",
                                        "-0",
                                        "1",
                                        "1e-300",
                                        "1",
                                        "2.2250738585072014e-308",
                                        "0",
                                        "1.7976931348623157e308",
                                        "inf",
                                        "inf",
                                        "0",
                                        "1",
                                        "nan",
                                        "nan",
                                        "1",
                                        nullptr};
constexpr const char* nexttoward_samples[] = {
    "1", "1.0000000000000000001", "1", "1", "0", "1e-4000", "-0", "-1e-4000", "nan", "0", nullptr};

// The order of the table, which groups functions that behave alike, with
// their arguments.
struct shown_function {
  std::string_view name;
  const char* const* samples;
};
constexpr shown_function table_order[] = {
    {"copysign", sign_samples},
    {"fmax", minmax_samples},
    {"fmin", minmax_samples},
    {"llround", rounding_samples},
    {"log1p", log1p_samples},
    {"lround", rounding_samples},
    {"round", rounding_samples},
    {"trunc", rounding_samples},
    {"fpclassify", classify_samples},
    {"isfinite", classify_samples},
    {"isinf", classify_samples},
    {"isnan", classify_samples},
    {"isnormal", classify_samples},
    {"signbit", classify_samples},
    {"cbrt", cbrt_samples},
    {"hypot", hypot_samples},
    {"nextafter", next_samples},
    {"nexttoward", nexttoward_samples},
    {"expm1", expm1_samples},
    {"acosh", acosh_samples},
    {"asinh", asinh_samples},
    {"atanh", atanh_samples},
    {"erf", erf_samples},
    {"erfc", erfc_samples},
    {"tgamma", tgamma_samples},
    {"lgamma", lgamma_samples},
};

// No arguments: a companion is called by name and shows no rows of its
// own in the table, which its double function's rows stand for.
constexpr const char* no_samples[] = {nullptr};

// The table shows every double export of the list once, and nothing else.
constexpr std::size_t double_export_count() {
  std::size_t n = 0;
  for (const exports::row& r : exports::list)
    n += exports::argument_type(r.signature) == exports::real_type::double_type &&
         !exports::writes_sign(r.signature);
  return n;
}
constexpr bool shows_every_export_once() {
  if (sizeof table_order / sizeof table_order[0] != double_export_count()) return false;
  for (const exports::row& r : exports::list) {
    if (exports::argument_type(r.signature) != exports::real_type::double_type ||
        exports::writes_sign(r.signature))
      continue;
    int seen = 0;
    for (const shown_function& f : table_order) seen += f.name == r.name;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(shows_every_export_once(), "vorna-math's table shows each export of the list once");

// The call of each export, from its row of the list.
#define VORNA_TOOL_FUNCTION_c(name) vorna_##name
#define VORNA_TOOL_FUNCTION_tr1(name) vorna::math::exports::tr1_instance::name
struct listed_call {
  std::string_view name;
  exports::signature sig;
  result (*call)(const arguments&);
};
const listed_call listed_calls[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) \
  {#name, exports::signature::sig, VORNA_CALL(sig, VORNA_TOOL_FUNCTION_##link(name))},
#include "exports.def"
};
#undef VORNA_TOOL_FUNCTION_c
#undef VORNA_TOOL_FUNCTION_tr1

int arity_of(exports::signature s) { return exports::arity(s); }

bool long_double_y(exports::signature s) {
  return s == exports::signature::d_dld || s == exports::signature::f_fld ||
         s == exports::signature::ld_ldld;
}

bool long_double_x(exports::signature s) {
  return exports::argument_type(s) == exports::real_type::long_double_type;
}

// The table in its order, ended by an entry whose name is null.
std::vector<function_entry> make_entries() {
  std::vector<function_entry> v;
  for (const shown_function& f : table_order)
    for (const listed_call& c : listed_calls)
      if (c.name == f.name)
        v.push_back({f.name.data(), arity_of(c.sig), c.call, f.samples, long_double_y(c.sig),
                     long_double_x(c.sig)});
  // The companions after the table's functions, callable by name.
  for (const listed_call& c : listed_calls) {
    const exports::row* r = exports::find(c.name);
    if (r && (exports::argument_type(r->signature) != exports::real_type::double_type ||
              exports::writes_sign(r->signature)))
      v.push_back({r->name.data(), arity_of(c.sig), c.call, no_samples, long_double_y(c.sig),
                   long_double_x(c.sig)});
  }
  v.push_back({nullptr, 0, nullptr, nullptr, false, false});
  return v;
}

}  // namespace

const function_entry* functions() {
  static const std::vector<function_entry> entries = make_entries();
  return entries.data();
}

}  // namespace vorna_math_tool
