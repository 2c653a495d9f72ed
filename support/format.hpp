// Reading arguments and writing results, shared by vorna-math and the
// program that writes the reference tables, so both show a value the same way.
#ifndef VORNA_MATH_TOOL_FORMAT_HPP
#define VORNA_MATH_TOOL_FORMAT_HPP

#include <string>
#include <vector>

#include "functions.hpp"

namespace vorna_math_tool {

// "0", "EDOM", "ERANGE", or the system's text for any other value.
const char* errno_name(int e);

// The shortest decimal that reads back to the same double; inf, -inf, nan
// and -nan for the others. The same for a float and a long double.
std::string shortest_decimal(double v);
std::string shortest_decimal(float v);
std::string shortest_decimal(long double v);

// A result as text: the shortest decimal of the type the export returns,
// the integer, or true / false.
std::string value_text(const result& r);

// Reads a decimal, a hex float, inf, -inf or nan; white space may surround
// it, and nothing else. A decimal outside the range of the type reads as the
// nearest value, an infinity or a zero; `range_note`, when given, is then
// set to a sentence that names the text and the value it became.
bool parse_double(const std::string& text, double& out, std::string* range_note = nullptr);
bool parse_long_double(const std::string& text, long double& out,
                       std::string* range_note = nullptr);

// The arguments of a call of f from the texts of its arity arguments:
// x and y as doubles and once more as long doubles.
// `range_notes`, when given, receives a note for each argument that
// overflowed or underflowed in the type the function takes it in.
bool parse_arguments(const function_entry& f, const std::string* texts, arguments& a,
                     std::string& error, std::vector<std::string>* range_notes = nullptr);

// The entry of that name in the table of functions, or null.
const function_entry* find_function(const std::string& name);

// Calls f with errno cleared; stores the errno it leaves.
result call_with_errno(result (*f)(const arguments&), const arguments& a, int& error_code);

}  // namespace vorna_math_tool

#endif
