#include "vorna/math/special_functions/fpclassify.hpp"
#include "export_frame.hpp"
#include "vorna/math_c99.h"

// The predicates read the bit pattern (the sign bit, the exponent field and
// the significand): no floating-point operation, so their rows of the list
// of exports ask for no mode guard. They report nothing and have no
// adapter: each export calls the classification function itself.
namespace vorna {
namespace math {
namespace detail {
// signbit as the predicate's bool; the classification's signbit gives 0 or 1.
inline bool signbit_is_set(double x) { return math::signbit(x) != 0; }
}  // namespace detail

namespace tr1 {
// The double instances, the only ones exported: the header declares them
// as specialisations of templates that refuse every other type. They keep
// the weak binding they had as explicit instantiations, so the dynamic
// symbol table is the same as before, name and binding alike.
#define VORNA_MATH_TR1_EXPORT(result, name, function)     \
  template <>                                             \
  __attribute__((weak)) result name<double>(double x) {   \
    return exports::call<exports::id::name, function>(x); \
  }
VORNA_MATH_TR1_EXPORT(bool, signbit, &detail::signbit_is_set)
VORNA_MATH_TR1_EXPORT(int, fpclassify, &math::fpclassify<double>)
VORNA_MATH_TR1_EXPORT(bool, isfinite, &math::isfinite<double>)
VORNA_MATH_TR1_EXPORT(bool, isinf, &math::isinf<double>)
VORNA_MATH_TR1_EXPORT(bool, isnan, &math::isnan<double>)
VORNA_MATH_TR1_EXPORT(bool, isnormal, &math::isnormal<double>)
#undef VORNA_MATH_TR1_EXPORT
}  // namespace tr1

}  // namespace math
}  // namespace vorna
