#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace tr1 {

// The predicates read the bit pattern (the sign bit, the exponent field and
// the significand): no floating-point operation, so no mode guard.
template <class T> bool signbit(T x) { return math::signbit<T>(x) != 0; }
template <class T> int fpclassify(T x) { return math::fpclassify<T>(x); }
template <class T> bool isfinite(T x) { return math::isfinite<T>(x); }
template <class T> bool isinf(T x) { return math::isinf<T>(x); }
template <class T> bool isnan(T x) { return math::isnan<T>(x); }
template <class T> bool isnormal(T x) { return math::isnormal<T>(x); }

template bool signbit<double>(double);
template int fpclassify<double>(double);
template bool isfinite<double>(double);
template bool isinf<double>(double);
template bool isnan<double>(double);
template bool isnormal<double>(double);

}  // namespace tr1
}  // namespace math
}  // namespace vorna
