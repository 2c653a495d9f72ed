// The functions vorna-math can call, with the arguments its table shows.
#ifndef VORNA_MATH_TOOL_FUNCTIONS_HPP
#define VORNA_MATH_TOOL_FUNCTIONS_HPP

#include <cstddef>

namespace vorna_math_tool {

// Arguments as parsed: x and y as doubles, and both also as long doubles
// for the functions that take a long double (the long double companions,
// and the direction of nexttoward), so that a decimal that is no double
// reaches them as the long double nearest it.
struct arguments {
  double x = 0;
  double y = 0;
  long double x_long = 0;
  long double y_long = 0;
};

struct result {
  enum kind_type { real, integer, boolean } kind = real;
  // A real result as the double nearest it (exactly so for a float or a
  // double result).
  double real_value = 0;
  long long integer_value = 0;
  // The type of a real result and its value in full, for the programs
  // that show a result in its own type.
  enum type_kind { double_type, float_type, long_double_type } type = double_type;
  long double full_value = 0;
  // What lgamma_r and its companions stored through their sign pointer;
  // 0 for every other function.
  int sign = 0;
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
  // The first argument is used as a long double (a long double companion).
  bool long_double_x = false;
};

// All entries; the list ends with an entry whose name is null.
const function_entry* functions();

}  // namespace vorna_math_tool

#endif
