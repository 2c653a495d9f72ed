// The exported instances of the classification templates by the names of
// their rows of the list of exports (isnan, isnanf, isnanl, ...), for the
// code that walks the list and names each export by its row: a row's name
// is the template's with f or l appended, which the preprocessor cannot
// take apart again.
#ifndef VORNA_MATH_TR1_INSTANCES_HPP
#define VORNA_MATH_TR1_INSTANCES_HPP

#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace exports {
namespace tr1_instance {
#define VORNA_MATH_TR1_INSTANCES(name)               \
  inline constexpr auto name = &tr1::name<double>;   \
  inline constexpr auto name##f = &tr1::name<float>; \
  inline constexpr auto name##l = &tr1::name<long double>;
VORNA_MATH_TR1_INSTANCES(signbit)
VORNA_MATH_TR1_INSTANCES(fpclassify)
VORNA_MATH_TR1_INSTANCES(isfinite)
VORNA_MATH_TR1_INSTANCES(isinf)
VORNA_MATH_TR1_INSTANCES(isnan)
VORNA_MATH_TR1_INSTANCES(isnormal)
#undef VORNA_MATH_TR1_INSTANCES
}  // namespace tr1_instance
}  // namespace exports
}  // namespace math
}  // namespace vorna

#endif
