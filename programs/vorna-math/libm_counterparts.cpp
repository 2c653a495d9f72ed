#include "libm_counterparts.hpp"

#include <math.h>

#include <cmath>
#include <cstring>

#include "export_list.hpp"
#include "function_calls.hpp"

namespace vorna_math_tool {
namespace {

struct platform_entry {
  const char* name;
  call_type call;
};

// Every export of the list beside the platform's function of the same name:
// the C99 functions of <math.h> as the platform's C library has them, the
// classification macros through their C++ forms, which expand to the same.
namespace platform_tr1 {
// The classification macros by the names of the rows (isnan, isnanf,
// isnanl, ...), each of its own argument type.
#define VORNA_LIBM_PREDICATE(result, name)                \
  inline result name(double x) { return std::name(x); }   \
  inline result name##f(float x) { return std::name(x); } \
  inline result name##l(long double x) { return std::name(x); }
VORNA_LIBM_PREDICATE(bool, signbit)
VORNA_LIBM_PREDICATE(int, fpclassify)
VORNA_LIBM_PREDICATE(bool, isfinite)
VORNA_LIBM_PREDICATE(bool, isinf)
VORNA_LIBM_PREDICATE(bool, isnan)
VORNA_LIBM_PREDICATE(bool, isnormal)
#undef VORNA_LIBM_PREDICATE
}  // namespace platform_tr1

#define VORNA_LIBM_FUNCTION_c(name) ::name
#define VORNA_LIBM_FUNCTION_tr1(name) platform_tr1::name
const platform_entry platform[] = {
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol) \
  {#name, VORNA_CALL(sig, VORNA_LIBM_FUNCTION_##link(name))},
#include "exports.def"
};
#undef VORNA_LIBM_FUNCTION_c
#undef VORNA_LIBM_FUNCTION_tr1

}  // namespace

call_type platform_function(const char* name) {
  for (const platform_entry& e : platform)
    if (std::strcmp(e.name, name) == 0) return e.call;
  return nullptr;
}

}  // namespace vorna_math_tool
