// vorna-math: call the library's functions from the command line.
//
//   vorna-math                 a table of every function on telling arguments
//   vorna-math FUNCTION X [Y]  one call: result, its hex form, and errno
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "functions.hpp"

namespace {

using vorna_math_tool::arguments;
using vorna_math_tool::function_entry;
using vorna_math_tool::result;

const char* errno_name(int e) {
  if (e == 0) return "0";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  // The text from strerror may be overwritten by a later strerror call, so print or copy it before
  // then.
  return std::strerror(e);
}

// The shortest decimal that reads back to the same double.
std::string shortest_decimal(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  // The loop stops at the first length that reads back: 0.5 needs one digit, while the sum 0.1 +
  // 0.2 needs 17, as 0.30000000000000004.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string format_result(const result& r) {
  char buf[128];
  switch (r.kind) {
    case result::real:
      std::snprintf(buf, sizeof buf, "%s  (%a)", shortest_decimal(r.real_value).c_str(),
                    r.real_value);
      return buf;
    case result::integer:
      std::snprintf(buf, sizeof buf, "%lld", r.integer_value);
      return buf;
    case result::boolean:
      return r.integer_value ? "true" : "false";
  }
  return "";
}

// Decimals, hex floats, inf, -inf and nan; the whole text must be a number.
template <class T>
bool parse_number(const char* text, T& out, T (*convert)(const char*, char**)) {
  // Without this, empty text would pass: nothing is converted, end stays at the start, and *end is
  // the terminator.
  if (*text == '\0') return false;
  char* end = nullptr;
  const int saved = errno;
  out = convert(text, &end);
  errno = saved;  // an out-of-range decimal still reads as the nearest value
  // out is already written here, so on false it may hold the value of a prefix: 1.5x leaves 1.5.
  return *end == '\0';
}

const function_entry* find(const char* name) {
  for (const function_entry* f = vorna_math_tool::functions(); f->name; ++f)
    if (std::strcmp(f->name, name) == 0) return f;
  return nullptr;
}

bool parse_arguments(const function_entry& f, const char* const* texts, arguments& a,
                     std::string& error) {
  if (!parse_number<double>(texts[0], a.x, std::strtod)) {
    error = std::string("not a number: '") + texts[0] + "'";
    return false;
  }
  // With one argument, y and y_long are left alone, and texts needs to hold just the one entry.
  if (f.arity == 2) {
    if (!parse_number<double>(texts[1], a.y, std::strtod) ||
        !parse_number<long double>(texts[1], a.y_long, std::strtold)) {
      error = std::string("not a number: '") + texts[1] + "'";
      return false;
    }
  }
  return true;
}

result call(const function_entry& f, const arguments& a, int& error_code) {
  // C library functions do not set errno back to 0, so an earlier report would otherwise be taken
  // for this call's.
  errno = 0;
  const result r = f.call(a);
  error_code = errno;
  return r;
}

void print_table() {
  std::printf("%-34s %-48s %s\n", "call", "result", "errno");
  for (const function_entry* f = vorna_math_tool::functions(); f->name; ++f) {
    // samples is one flat list ended by a null pointer: with arity 2, the list a, b, c, d, null
    // gives the calls (a, b) and (c, d). Its length must be a multiple of arity, or the step would
    // jump over the null.
    for (const char* const* row = f->samples; *row; row += f->arity) {
      arguments a;
      std::string error;
      // A sample that does not parse drops its row without a message.
      if (!parse_arguments(*f, row, a, error)) continue;
      int e = 0;
      const result r = call(*f, a, e);
      std::string text = std::string(f->name) + "(" + row[0];
      if (f->arity == 2) text += std::string(", ") + row[1];
      text += ")";
      std::printf("%-34s %-48s %s\n", text.c_str(), format_result(r).c_str(), errno_name(e));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    print_table();
    return 0;
  }
  const function_entry* f = find(argv[1]);
  if (!f) {
    std::fprintf(stderr, "vorna-math: unknown function '%s'\n", argv[1]);
    return 2;
  }
  // argv starts with the program and function names, so a call with X and Y has argc 4 and two
  // arguments. The check must come before parse_arguments, which reads as many texts as the arity
  // asks for.
  if (argc - 2 != f->arity) {
    std::fprintf(stderr, "vorna-math: %s takes %d argument%s, got %d\n", f->name, f->arity,
                 f->arity == 1 ? "" : "s", argc - 2);
    return 2;
  }
  arguments a;
  std::string error;
  if (!parse_arguments(*f, argv + 2, a, error)) {
    std::fprintf(stderr, "vorna-math: %s\n", error.c_str());
    return 2;
  }
  int e = 0;
  const result r = call(*f, a, e);
  std::printf("%s  errno=%s\n", format_result(r).c_str(), errno_name(e));
  // A call that reports EDOM or ERANGE still exits with 0; status 2 is for bad usage.
  return 0;
}
