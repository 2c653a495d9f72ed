/*
 * Reads numbers from text, calls a library function on them and turns the value and the error code
 * back into text. The pieces chain by their types: find_function gives the entry, or null for an
 * unknown name, parse_arguments fills the arguments, and call_with_errno yields what value_text
 * and errno_name print. errno is the state they share: parsing puts back what it found, while
 * call_with_errno clears it first and copies it right after the call.
 */
#include "format.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorna_math_tool {

const char* errno_name(int e) {
  if (e == 0) return "0";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  return std::strerror(e);
}

std::string shortest_decimal(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  // 17 significant digits identify a double, so buf ends with text that reads back as v; 0.1 stops
  // at one digit.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string value_text(const result& r) {
  switch (r.kind) {
    case result::real:
      return shortest_decimal(r.real_value);
    case result::integer:
      return std::to_string(r.integer_value);
    case result::boolean:
      return r.integer_value ? "true" : "false";
  }
  return "";
}

namespace {

template <class T>
bool parse_number(const std::string& text, T& out, T (*convert)(const char*, char**)) {
  if (text.empty()) return false;
  char* end = nullptr;
  const int saved = errno;
  out = convert(text.c_str(), &end);
  errno = saved;  // strtod's ERANGE for an out-of-range decimal is not the caller's concern
  return *end == '\0';
}

}  // namespace

bool parse_double(const std::string& text, double& out) {
  return parse_number<double>(text, out, std::strtod);
}

bool parse_long_double(const std::string& text, long double& out) {
  return parse_number<long double>(text, out, std::strtold);
}

bool parse_arguments(const function_entry& f, const std::string* texts, arguments& a,
                     std::string& error) {
  for (int i = 0; i < f.arity; ++i) {
    // The second text is converted twice so that y_long is not rounded to double first: 1e4000 is
    // infinite in y but finite in y_long where long double has the range.
    const bool ok = i == 0 ? parse_double(texts[0], a.x)
                           : parse_double(texts[1], a.y) && parse_long_double(texts[1], a.y_long);
    if (!ok) {
      error = "not a number: '" + texts[i] + "'";
      return false;
    }
  }
  return true;
}

const function_entry* find_function(const std::string& name) {
  for (const function_entry* f = functions(); f->name; ++f)
    if (name == f->name) return f;
  return nullptr;
}

result call_with_errno(result (*f)(const arguments&), const arguments& a, int& error_code) {
  errno = 0;
  const result r = f(a);
  error_code = errno;
  return r;
}

}  // namespace vorna_math_tool
