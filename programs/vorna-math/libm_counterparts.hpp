// The platform's libm counterparts of the functions vorna-math can call, for
// --compare. Kept apart from the table in support/functions.cpp, which lists this
// library's functions only.
#ifndef VORNA_MATH_PROGRAM_LIBM_COUNTERPARTS_HPP
#define VORNA_MATH_PROGRAM_LIBM_COUNTERPARTS_HPP

#include "functions.hpp"

namespace vorna_math_tool {

using call_type = result (*)(const arguments&);

// The platform's function of that name, or null when its libm has none.
call_type platform_function(const char* name);

}  // namespace vorna_math_tool

#endif
