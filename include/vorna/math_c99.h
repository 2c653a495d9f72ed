/*
 * libvorna_math_c99: the C99 special and elementary functions in double
 * precision, with their float and long double companions, with one error contract on every
 * platform: errors set errno (EDOM or ERANGE) and return a fixed fallback value; nothing is thrown,
 * and no function clears errno. Usable from C99 and from C++.
 */
#ifndef VORNA_MATH_C99_H
#define VORNA_MATH_C99_H

/*
 * The release this header belongs to. Any change of a result's bits is a
 * new minor version at least (docs/abi.md), so the version names the
 * results a program gets. VORNA_MATH_VERSION_NUMBER is the version as one
 * number, major * 1000000 + minor * 1000 + patch, for comparisons in the
 * preprocessor:
 *
 *   #if VORNA_MATH_VERSION_NUMBER >= 4000    (0.4.0 or later)
 *
 * vorna_math_version() gives the version of the library a program runs
 * with, which may be a later one than it was compiled against.
 */
#define VORNA_MATH_C99_VERSION_MAJOR 0
#define VORNA_MATH_C99_VERSION_MINOR 4
#define VORNA_MATH_C99_VERSION_PATCH 0
#define VORNA_MATH_C99_VERSION_STRING "0.4.0"
#define VORNA_MATH_VERSION_NUMBER                                                   \
  (VORNA_MATH_C99_VERSION_MAJOR * 1000000L + VORNA_MATH_C99_VERSION_MINOR * 1000L + \
   VORNA_MATH_C99_VERSION_PATCH)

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

/*
 * The float and long double companions, with the C99 signatures: the same
 * contract as the double functions above, with the limits of their own
 * type (an overflow, underflow or subnormal result of float reports
 * ERANGE as one of double does). The float ones are rounded once from the
 * long double kernels.
 */
VORNA_MATH_C99_API float vorna_acoshf(float x);
VORNA_MATH_C99_API long double vorna_acoshl(long double x);
VORNA_MATH_C99_API float vorna_asinhf(float x);
VORNA_MATH_C99_API long double vorna_asinhl(long double x);
VORNA_MATH_C99_API float vorna_atanhf(float x);
VORNA_MATH_C99_API long double vorna_atanhl(long double x);
VORNA_MATH_C99_API float vorna_cbrtf(float x);
VORNA_MATH_C99_API long double vorna_cbrtl(long double x);
VORNA_MATH_C99_API float vorna_copysignf(float x, float y);
VORNA_MATH_C99_API long double vorna_copysignl(long double x, long double y);
VORNA_MATH_C99_API float vorna_erff(float x);
VORNA_MATH_C99_API long double vorna_erfl(long double x);
VORNA_MATH_C99_API float vorna_erfcf(float x);
VORNA_MATH_C99_API long double vorna_erfcl(long double x);
VORNA_MATH_C99_API float vorna_expm1f(float x);
VORNA_MATH_C99_API long double vorna_expm1l(long double x);
VORNA_MATH_C99_API float vorna_fmaxf(float x, float y);
VORNA_MATH_C99_API long double vorna_fmaxl(long double x, long double y);
VORNA_MATH_C99_API float vorna_fminf(float x, float y);
VORNA_MATH_C99_API long double vorna_fminl(long double x, long double y);
VORNA_MATH_C99_API float vorna_hypotf(float x, float y);
VORNA_MATH_C99_API long double vorna_hypotl(long double x, long double y);
VORNA_MATH_C99_API float vorna_lgammaf(float x);
VORNA_MATH_C99_API long double vorna_lgammal(long double x);
VORNA_MATH_C99_API float vorna_log1pf(float x);
VORNA_MATH_C99_API long double vorna_log1pl(long double x);
VORNA_MATH_C99_API float vorna_nextafterf(float x, float y);
VORNA_MATH_C99_API long double vorna_nextafterl(long double x, long double y);
VORNA_MATH_C99_API float vorna_nexttowardf(float x, long double y);
VORNA_MATH_C99_API long double vorna_nexttowardl(long double x, long double y);
VORNA_MATH_C99_API float vorna_roundf(float x);
VORNA_MATH_C99_API long double vorna_roundl(long double x);
VORNA_MATH_C99_API float vorna_tgammaf(float x);
VORNA_MATH_C99_API long double vorna_tgammal(long double x);
VORNA_MATH_C99_API float vorna_truncf(float x);
VORNA_MATH_C99_API long double vorna_truncl(long double x);
VORNA_MATH_C99_API long vorna_lroundf(float x);
VORNA_MATH_C99_API long vorna_lroundl(long double x);
VORNA_MATH_C99_API long long vorna_llroundf(float x);
VORNA_MATH_C99_API long long vorna_llroundl(long double x);

/*
 * log |gamma(x)|, with the sign of gamma(x) (+1 or -1) stored through
 * `sign` when it is not null, as the C library's lgamma_r gives it: +1 at
 * +0, at the negative integers, at the infinities and for a NaN, -1 at
 * -0. At the poles (zero, the negative integers, -infinity) the value is
 * the library's pole report, a NaN with EDOM, where the C library returns
 * +infinity.
 */
VORNA_MATH_C99_API double vorna_lgamma_r(double x, int* sign);
VORNA_MATH_C99_API float vorna_lgammaf_r(float x, int* sign);
VORNA_MATH_C99_API long double vorna_lgammal_r(long double x, int* sign);

/* The version of the library loaded, "major.minor.patch", as
 * VORNA_MATH_C99_VERSION_STRING of the release it is: a static string,
 * never null. It sets no errno. */
VORNA_MATH_C99_API const char* vorna_math_version(void);

#ifdef __cplusplus
} /* extern "C" */

#include <cmath> /* the FP_* codes that fpclassify returns */
#include <type_traits>

namespace vorna {
namespace math {
namespace tr1 {
/*
 * Classification of a float, a double or a long double. The library exports
 * those three instances; for any other argument type the template below
 * stops the compilation with a message that names them, instead of leaving
 * an undefined reference for the linker. Convert other types explicitly.
 */
#define VORNA_MATH_C99_TR1_PREDICATE(result, name)                                   \
  template <class T>                                                                 \
  result name(T) {                                                                   \
    static_assert(std::is_same<T, float>::value || std::is_same<T, double>::value || \
                      std::is_same<T, long double>::value,                           \
                  "vorna::math::tr1::" #name                                         \
                  " takes a float, double or long double only: convert "             \
                  "the argument with static_cast<double>");                          \
    return result();                                                                 \
  }                                                                                  \
  template <>                                                                        \
  VORNA_MATH_C99_API result name<float>(float x);                                    \
  template <>                                                                        \
  VORNA_MATH_C99_API result name<double>(double x);                                  \
  template <>                                                                        \
  VORNA_MATH_C99_API result name<long double>(long double x);
VORNA_MATH_C99_TR1_PREDICATE(bool, signbit)
VORNA_MATH_C99_TR1_PREDICATE(int, fpclassify)
VORNA_MATH_C99_TR1_PREDICATE(bool, isfinite)
VORNA_MATH_C99_TR1_PREDICATE(bool, isinf)
VORNA_MATH_C99_TR1_PREDICATE(bool, isnan)
VORNA_MATH_C99_TR1_PREDICATE(bool, isnormal)
#undef VORNA_MATH_C99_TR1_PREDICATE
}  // namespace tr1
}  // namespace math
}  // namespace vorna
#endif

#endif /* VORNA_MATH_C99_H */
