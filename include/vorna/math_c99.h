/*
 * libvorna_math_c99: the C99 special and elementary functions in double
 * precision, with one error contract on every platform: errors set errno
 * (EDOM or ERANGE) and return a fixed fallback value; nothing is thrown,
 * and no function clears errno. Usable from C99 and from C++.
 */
#ifndef VORNA_MATH_C99_H
#define VORNA_MATH_C99_H

#define VORNA_MATH_C99_VERSION_MAJOR 0
#define VORNA_MATH_C99_VERSION_MINOR 1
#define VORNA_MATH_C99_VERSION_PATCH 0
#define VORNA_MATH_C99_VERSION_STRING "0.1.0"

#if defined(__GNUC__) || defined(__clang__)
#define VORNA_MATH_C99_API __attribute__((visibility("default")))
#else
#define VORNA_MATH_C99_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

VORNA_MATH_C99_API double vorna_acosh(double x);
VORNA_MATH_C99_API double vorna_asinh(double x);
VORNA_MATH_C99_API double vorna_atanh(double x);
VORNA_MATH_C99_API double vorna_cbrt(double x);
VORNA_MATH_C99_API double vorna_copysign(double x, double y);
VORNA_MATH_C99_API double vorna_erf(double x);
VORNA_MATH_C99_API double vorna_erfc(double x);
VORNA_MATH_C99_API double vorna_expm1(double x);
VORNA_MATH_C99_API double vorna_fmax(double x, double y);
VORNA_MATH_C99_API double vorna_fmin(double x, double y);
VORNA_MATH_C99_API double vorna_hypot(double x, double y);
VORNA_MATH_C99_API double vorna_lgamma(double x);
VORNA_MATH_C99_API double vorna_log1p(double x);
VORNA_MATH_C99_API double vorna_nextafter(double x, double y);
VORNA_MATH_C99_API double vorna_nexttoward(double x, long double y);
VORNA_MATH_C99_API double vorna_round(double x);
VORNA_MATH_C99_API double vorna_tgamma(double x);
VORNA_MATH_C99_API double vorna_trunc(double x);
VORNA_MATH_C99_API long vorna_lround(double x);
VORNA_MATH_C99_API long long vorna_llround(double x);

#ifdef __cplusplus
} /* extern "C" */

namespace vorna {
namespace math {
namespace tr1 {
/* Classification of a double; exported for T = double. */
template <class T> VORNA_MATH_C99_API bool signbit(T x);
template <class T> VORNA_MATH_C99_API int fpclassify(T x);
template <class T> VORNA_MATH_C99_API bool isfinite(T x);
template <class T> VORNA_MATH_C99_API bool isinf(T x);
template <class T> VORNA_MATH_C99_API bool isnan(T x);
template <class T> VORNA_MATH_C99_API bool isnormal(T x);
}  // namespace tr1
}  // namespace math
}  // namespace vorna
#endif

#endif /* VORNA_MATH_C99_H */
