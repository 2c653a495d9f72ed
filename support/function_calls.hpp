// A call of an export (or of its libm counterpart) on parsed arguments, by
// the signature its row of the list of exports gives: which arguments it
// takes and what kind of result it returns.
#ifndef VORNA_MATH_SUPPORT_FUNCTION_CALLS_HPP
#define VORNA_MATH_SUPPORT_FUNCTION_CALLS_HPP

#include "functions.hpp"

namespace vorna_math_tool {

inline result real(double v) { return {result::real, v, 0}; }
inline result integer(long long v) { return {result::integer, 0, v}; }
inline result boolean(bool v) { return {result::boolean, 0, v}; }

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

// A lambda that calls f as the signature `sig` says.
#define VORNA_CALL(sig, f) \
  [](const arguments& a) { return VORNA_CALL_RESULT_##sig(f VORNA_CALL_ARGUMENTS_##sig); }

#endif
