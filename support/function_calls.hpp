// A call of an export (or of its libm counterpart) on parsed arguments, by
// the signature its row of the list of exports gives: which arguments it
// takes and what kind of result it returns.
#ifndef VORNA_MATH_SUPPORT_FUNCTION_CALLS_HPP
#define VORNA_MATH_SUPPORT_FUNCTION_CALLS_HPP

#include "functions.hpp"

namespace vorna_math_tool {

inline result real(double v) { return {result::real, v, 0, result::double_type, v}; }
inline result real(float v) { return {result::real, v, 0, result::float_type, v}; }
inline result integer(long long v) { return {result::integer, 0, v}; }
inline result boolean(bool v) { return {result::boolean, 0, v}; }
// A long double result as the double nearest it, and in full.
inline result real(long double v) {
  return {result::real, static_cast<double>(v), 0, result::long_double_type, v};
}

// The value of lgamma_r, with the sign it stores.
template <class F, class T>
inline result with_sign(F f, T x) {
  int sign = 0;
  result r = real(f(x, &sign));
  r.sign = sign;
  return r;
}

}  // namespace vorna_math_tool

// The arguments and the result kind of each signature of exports.def.
#define VORNA_CALL_ARGUMENTS_d_d (a.x)
#define VORNA_CALL_ARGUMENTS_d_dd (a.x, a.y)
#define VORNA_CALL_ARGUMENTS_d_dld (a.x, a.y_long)
#define VORNA_CALL_ARGUMENTS_l_d (a.x)
#define VORNA_CALL_ARGUMENTS_ll_d (a.x)
#define VORNA_CALL_ARGUMENTS_i_d (a.x)
#define VORNA_CALL_ARGUMENTS_b_d (a.x)
#define VORNA_CALL_RESULT_d_d real
#define VORNA_CALL_RESULT_d_dd real
#define VORNA_CALL_RESULT_d_dld real
#define VORNA_CALL_RESULT_l_d integer
#define VORNA_CALL_RESULT_ll_d integer
#define VORNA_CALL_RESULT_i_d integer
#define VORNA_CALL_RESULT_b_d boolean
// The float companions take the parsed doubles rounded to nearest float
// (a decimal of 9 significant digits, as a float is written, reads back to
// that float through the double); the long double companions take the
// arguments as read in long double, so that "0.1" is the long double
// nearest 0.1.
#define VORNA_CALL_F(v) static_cast<float>(v)
#define VORNA_CALL_ARGUMENTS_f_f (VORNA_CALL_F(a.x))
#define VORNA_CALL_ARGUMENTS_f_ff (VORNA_CALL_F(a.x), VORNA_CALL_F(a.y))
#define VORNA_CALL_ARGUMENTS_f_fld (VORNA_CALL_F(a.x), a.y_long)
#define VORNA_CALL_ARGUMENTS_l_f (VORNA_CALL_F(a.x))
#define VORNA_CALL_ARGUMENTS_ll_f (VORNA_CALL_F(a.x))
#define VORNA_CALL_ARGUMENTS_i_f (VORNA_CALL_F(a.x))
#define VORNA_CALL_ARGUMENTS_b_f (VORNA_CALL_F(a.x))
#define VORNA_CALL_ARGUMENTS_ld_ld (a.x_long)
#define VORNA_CALL_ARGUMENTS_ld_ldld (a.x_long, a.y_long)
#define VORNA_CALL_ARGUMENTS_l_ld (a.x_long)
#define VORNA_CALL_ARGUMENTS_ll_ld (a.x_long)
#define VORNA_CALL_ARGUMENTS_i_ld (a.x_long)
#define VORNA_CALL_ARGUMENTS_b_ld (a.x_long)
#define VORNA_CALL_ARGUMENTS_d_dpi , a.x
#define VORNA_CALL_ARGUMENTS_f_fpi , VORNA_CALL_F(a.x)
#define VORNA_CALL_ARGUMENTS_ld_ldpi , a.x_long
#define VORNA_CALL_RESULT_f_f real
#define VORNA_CALL_RESULT_f_ff real
#define VORNA_CALL_RESULT_f_fld real
#define VORNA_CALL_RESULT_l_f integer
#define VORNA_CALL_RESULT_ll_f integer
#define VORNA_CALL_RESULT_i_f integer
#define VORNA_CALL_RESULT_b_f boolean
#define VORNA_CALL_RESULT_ld_ld real
#define VORNA_CALL_RESULT_ld_ldld real
#define VORNA_CALL_RESULT_l_ld integer
#define VORNA_CALL_RESULT_ll_ld integer
#define VORNA_CALL_RESULT_i_ld integer
#define VORNA_CALL_RESULT_b_ld boolean
#define VORNA_CALL_RESULT_d_dpi with_sign
#define VORNA_CALL_RESULT_f_fpi with_sign
#define VORNA_CALL_RESULT_ld_ldpi with_sign

// A lambda that calls f as the signature `sig` says.
#define VORNA_CALL(sig, f) \
  [](const arguments& a) { return VORNA_CALL_RESULT_##sig(f VORNA_CALL_ARGUMENTS_##sig); }

#endif
