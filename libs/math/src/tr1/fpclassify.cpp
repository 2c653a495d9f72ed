#include "vorna/math/special_functions/fpclassify.hpp"
#include "export_frame.hpp"
#include "vorna/math_c99.h"

// The predicates read the bit pattern (the sign bit, the exponent field and
// the significand): no floating-point operation, so their rows of the list
// of exports ask for no mode guard. The adapters take no policy: nothing
// here reports an error.
namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline bool signbit(T x) {
  return math::signbit(x) != 0;
}
template <class T>
inline int fpclassify(T x) {
  return math::fpclassify(x);
}
template <class T>
inline bool isfinite(T x) {
  return math::isfinite(x);
}
template <class T>
inline bool isinf(T x) {
  return math::isinf(x);
}
template <class T>
inline bool isnan(T x) {
  return math::isnan(x);
}
template <class T>
inline bool isnormal(T x) {
  return math::isnormal(x);
}
}  // namespace c_policies

namespace tr1 {
// The double instances, the only ones exported: the header declares them
// as specialisations of templates that refuse every other type. They keep
// the weak binding they had as explicit instantiations, so the dynamic
// symbol table is the same as before, name and binding alike.
#define VORNA_MATH_TR1_EXPORT(result, name)                               \
  template <>                                                             \
  __attribute__((weak)) result name<double>(double x) {                   \
    return exports::call<exports::id::name, c_policies::name<double>>(x); \
  }
VORNA_MATH_TR1_EXPORT(bool, signbit)
VORNA_MATH_TR1_EXPORT(int, fpclassify)
VORNA_MATH_TR1_EXPORT(bool, isfinite)
VORNA_MATH_TR1_EXPORT(bool, isinf)
VORNA_MATH_TR1_EXPORT(bool, isnan)
VORNA_MATH_TR1_EXPORT(bool, isnormal)
#undef VORNA_MATH_TR1_EXPORT
}  // namespace tr1

}  // namespace math
}  // namespace vorna
