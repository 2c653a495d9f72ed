// The functions vorna-math can call, with the arguments its table shows.
#ifndef VORNA_MATH_TOOL_FUNCTIONS_HPP
#define VORNA_MATH_TOOL_FUNCTIONS_HPP

#include <cstddef>

namespace vorna_math_tool {

// Arguments as parsed: x and y as doubles, and y also as a long double for
// the one function (nexttoward) whose direction is a long double.
struct arguments {
  double x = 0;
  double y = 0;
  long double y_long = 0;
};

struct result {
  enum kind_type { real, integer, boolean } kind = real;
  double real_value = 0;
  long long integer_value = 0;
};

struct function_entry {
  const char* name;
  int arity;
  result (*call)(const arguments&);
  // Telling arguments for the table: arity strings per row, rows ended by
  // a null pointer.
  const char* const* samples;
  // The second argument is used as a long double (nexttoward's direction).
  bool long_double_y = false;
};

// All entries; the list ends with an entry whose name is null.
const function_entry* functions();

}  // namespace vorna_math_tool

#endif
