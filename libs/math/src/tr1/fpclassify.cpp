#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace tr1 {

// The predicates read the bit pattern (the sign bit, the exponent field and
// the significand): no floating-point operation, so no mode guard.
//
// The double instances, the only ones exported: the header declares them
// as specialisations of templates that refuse every other type. They keep
// the weak binding they had as explicit instantiations, so the dynamic
// symbol table is the same as before, name and binding alike.
#define VORNA_MATH_TR1_WEAK __attribute__((weak))
template <> VORNA_MATH_TR1_WEAK bool signbit<double>(double x) {
  return math::signbit<double>(x) != 0;
}
template <> VORNA_MATH_TR1_WEAK int fpclassify<double>(double x) {
  return math::fpclassify<double>(x);
}
template <> VORNA_MATH_TR1_WEAK bool isfinite<double>(double x) {
  return math::isfinite<double>(x);
}
template <> VORNA_MATH_TR1_WEAK bool isinf<double>(double x) {
  return math::isinf<double>(x);
}
template <> VORNA_MATH_TR1_WEAK bool isnan<double>(double x) {
  return math::isnan<double>(x);
}
template <> VORNA_MATH_TR1_WEAK bool isnormal<double>(double x) {
  return math::isnormal<double>(x);
}
#undef VORNA_MATH_TR1_WEAK

}  // namespace tr1
}  // namespace math
}  // namespace vorna
