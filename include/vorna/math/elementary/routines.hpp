// The elementary routines the kernels call: the one place that decides
// where e^x, ln x, x^y, sin x, ln x as hi + lo and e^(hi + lo), and the
// exact splits, scalings and roundings of the kernels come from.
//
// By default they are the library's own: the routines of this folder, and
// the bit forms of tools/exact_scaling.hpp. They use only the basic
// operations in a fixed order, so every result is the same with any C
// library and any x86-64 processor, and the library needs no libm. The
// square roots are the hardware instructions in both builds.
//
// Built with VORNA_MATH_PLATFORM_ROUTINES, they are the platform's C math
// routines, called with the same arguments: expl, expm1l, logl, log1pl,
// log1p, powl and sinl, floorl and ceill, and for frexp, ldexp and their
// long double forms the bit form where argument and result are normal and
// the platform's routine for every other case; ln x as hi + lo and
// e^(hi + lo), which the platform lacks, are the library's own in both. That build gives the
// results of the platform's libm, for callers who compare with results
// computed that way, and keeps the kernels checkable against an
// independent transcription that calls the platform.
//
// Either way errno is left as the caller had it. The own routines never
// touch it; several platform routines set it on their own (expl and ldexp
// on overflow and underflow, logl of 0, sinl of an infinity), so each
// platform call keeps it.
#ifndef VORNA_MATH_ELEMENTARY_ROUTINES_HPP
#define VORNA_MATH_ELEMENTARY_ROUTINES_HPP

#include <emmintrin.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/log.hpp"
#include "vorna/math/elementary/log1p.hpp"
#include "vorna/math/elementary/log1p_double.hpp"
#include "vorna/math/elementary/log_extended.hpp"
#include "vorna/math/elementary/pow.hpp"
#include "vorna/math/elementary/sin.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace routines {

// Square roots are the hardware's correctly rounded operations in both
// flavours: sqrtsd for double, fsqrt for long double (rounded to the 64-bit
// significand the library's x87 precision setting gives). std::sqrt would
// be those instructions too, but where errno semantics are on the compiler
// adds a call of the C library's sqrt for negative arguments, only to set
// EDOM; these forms have no such call and never write errno. The square
// root of a negative number is the default NaN, as the library's would be.
inline double sqrt(double x) {
  const __m128d v = _mm_set_sd(x);
  return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
}
inline long double sqrt(long double x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

// The platform's routines, each keeping the caller's errno.
namespace platform {

// errno read before the call and written back after it. The platform
// flavour is compiled with errno semantics for the math routines, so the
// compiler keeps each call between the two accesses.
template <class F>
inline auto keep_errno(F call) -> decltype(call()) {
#if defined(__NO_MATH_ERRNO__)
  // Compiled with -fno-math-errno the compiler takes the routine for one
  // that leaves errno alone and drops the write back.
  static_assert(sizeof(F) == 0, "the platform's routines need errno semantics (-fmath-errno)");
#endif
  const int saved = errno;
  auto result = call();
  errno = saved;
  return result;
}

inline long double exp(long double x) {
  return keep_errno([=] { return ::expl(x); });
}
inline long double expm1(long double x) {
  return keep_errno([=] { return ::expm1l(x); });
}
inline long double log(long double x) {
  return keep_errno([=] { return ::logl(x); });
}
inline long double log1p(long double x) {
  return keep_errno([=] { return ::log1pl(x); });
}
inline double log1p(double x) {
  return keep_errno([=] { return ::log1p(x); });
}
inline long double pow(long double x, long double y) {
  return keep_errno([=] { return ::powl(x, y); });
}
inline long double sin(long double x) {
  return keep_errno([=] { return ::sinl(x); });
}
inline long double floor(long double x) { return ::floorl(x); }
inline long double ceil(long double x) { return ::ceill(x); }
// The platform has no logarithm as an unevaluated sum, nor an exponential
// of one. Only the paths of long double results take them, to carry a
// logarithm through a product too large for one long double: with logl and
// the expl of the rounded sum those paths would lose the low part they
// exist for (tgammal near its overflow by thousands of ulps), so this build
// takes the library's own forms here too.
inline elementary::extended log_extended(long double x) { return elementary::log_extended(x); }
inline elementary::extended log_parts(long double x) { return elementary::log_parts(x); }
inline long double exp_extended(long double hi, long double lo) {
  return elementary::exp_extended(hi, lo);
}

// The bit form where argument and result are normal, the platform's
// routine otherwise.
inline double frexp(double x, int* e) {
  const int field = static_cast<int>((tools::bits_of(x) >> 52) & 0x7ff);
  if (field == 0 || field == 0x7ff) return keep_errno([=] { return ::frexp(x, e); });
  return tools::exact_frexp(x, e);
}
inline double ldexp(double x, int n) {
  const int field = static_cast<int>((tools::bits_of(x) >> 52) & 0x7ff);
  if (field == 0 || field == 0x7ff || n < -2046 || n > 2046 || field + n < 1 || field + n > 2046)
    return keep_errno([=] { return ::ldexp(x, n); });
  return tools::exact_ldexp(x, n);
}
inline long double frexp(long double x, int* e) {
  if (!tools::detail::is_normal_encoding(tools::bits_of(x)))
    return keep_errno([=] { return ::frexpl(x, e); });
  return tools::exact_frexp(x, e);
}
inline long double ldexp(long double x, int n) {
  const tools::extended_bits b = tools::bits_of(x);
  const int field = b.sign_exponent & 0x7fff;
  if (!tools::detail::is_normal_encoding(b) || n < -32766 || n > 32766 || field + n < 1 ||
      field + n > 32766)
    return keep_errno([=] { return ::ldexpl(x, n); });
  return tools::exact_ldexp(x, n);
}

}  // namespace platform

#if defined(VORNA_MATH_PLATFORM_ROUTINES)

using platform::ceil;
using platform::exp;
using platform::exp_extended;
using platform::expm1;
using platform::floor;
using platform::frexp;
using platform::ldexp;
using platform::log;
using platform::log1p;
using platform::log_extended;
using platform::log_parts;
using platform::pow;
using platform::sin;

#else

inline long double exp(long double x) { return elementary::exp(x); }
inline long double expm1(long double x) { return elementary::expm1(x); }
inline long double log(long double x) { return elementary::log(x); }
inline long double log1p(long double x) { return elementary::log1p(x); }
inline double log1p(double x) { return elementary::log1p(x); }
inline long double pow(long double x, long double y) { return elementary::pow(x, y); }
inline long double sin(long double x) { return elementary::sin(x); }
// ln x as hi + lo, within about 2^-87 relative, and e^(hi + lo) of such a
// sum within 0.51 ulp: for the kernels that carry a logarithm through a
// product too large for one long double to keep its last bits.
inline elementary::extended log_extended(long double x) { return elementary::log_extended(x); }
inline long double exp_extended(long double hi, long double lo) {
  return elementary::exp_extended(hi, lo);
}
// ln x as hi + lo within about 2^-76 relative, at the cost of log.
__attribute__((always_inline)) inline elementary::extended log_parts(long double x) {
  return elementary::log_parts(x);
}

inline long double floor(long double x) { return tools::exact_floor(x); }
inline long double ceil(long double x) { return tools::exact_ceil(x); }
inline double frexp(double x, int* e) { return tools::exact_frexp(x, e); }
inline double ldexp(double x, int n) { return tools::exact_ldexp(x, n); }
inline long double frexp(long double x, int* e) { return tools::exact_frexp(x, e); }
inline long double ldexp(long double x, int n) { return tools::exact_ldexp(x, n); }

#endif

}  // namespace routines
}  // namespace math
}  // namespace vorna

#endif
