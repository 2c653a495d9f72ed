// The version of the library itself, for a program that wants to know
// which release it runs with (and so which results it gets): the header's
// version string, compiled into the library.
#include "vorna/math_c99.h"

extern "C" const char* vorna_math_version(void) { return VORNA_MATH_C99_VERSION_STRING; }
