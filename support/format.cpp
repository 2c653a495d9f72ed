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
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string shortest_decimal(float v) {
  if (std::isnan(v) || std::isinf(v)) return shortest_decimal(static_cast<double>(v));
  char buf[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

std::string shortest_decimal(long double v) {
  if (std::isnan(v) || std::isinf(v)) return shortest_decimal(static_cast<double>(v));
  char buf[64];
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
    if (std::strtold(buf, nullptr) == v) break;
  }
  return buf;
}

std::string value_text(const result& r) {
  switch (r.kind) {
    case result::real:
      if (r.type == result::float_type) return shortest_decimal(static_cast<float>(r.full_value));
      if (r.type == result::long_double_type) return shortest_decimal(r.full_value);
      return shortest_decimal(r.real_value);
    case result::integer:
      return std::to_string(r.integer_value);
    case result::boolean:
      return r.integer_value ? "true" : "false";
  }
  return "";
}

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

template <class T>
bool parse_number(const std::string& text, T& out, T (*convert)(const char*, char**),
                  const char* type, std::string* range_note) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_space(text[begin])) ++begin;
  while (end > begin && is_space(text[end - 1])) --end;
  if (begin == end) return false;
  const std::string number = text.substr(begin, end - begin);
  char* stop = nullptr;
  const int saved = errno;
  errno = 0;
  out = convert(number.c_str(), &stop);
  const bool out_of_range = errno == ERANGE;
  errno = saved;  // strtod's ERANGE is the reader's business, not the caller's
  if (*stop != '\0') return false;
  // ERANGE also comes with a subnormal result, which is a value of the
  // type (rounded, as every decimal is); what is worth a note is a decimal
  // that became an infinity or a zero.
  if (out_of_range && range_note && (std::isinf(out) || out == 0)) {
    *range_note = "'" + number + "' is " + (std::isinf(out) ? "beyond" : "below") +
                  " the range of " + type + ": read as " +
                  (std::isinf(out) ? (out < 0 ? "-inf" : "inf") : (std::signbit(out) ? "-0" : "0"));
  }
  return true;
}

}  // namespace

bool parse_double(const std::string& text, double& out, std::string* range_note) {
  return parse_number<double>(text, out, std::strtod, "double", range_note);
}

bool parse_long_double(const std::string& text, long double& out, std::string* range_note) {
  return parse_number<long double>(text, out, std::strtold, "long double", range_note);
}

bool parse_arguments(const function_entry& f, const std::string* texts, arguments& a,
                     std::string& error, std::vector<std::string>* range_notes) {
  for (int i = 0; i < f.arity; ++i) {
    // The note of the type the function reads the argument in: the
    // arguments of a long double companion and the direction of
    // nexttoward are long doubles, every other one a double.
    std::string note_double, note_long;
    const bool ok = parse_double(texts[i], i == 0 ? a.x : a.y, &note_double) &&
                    parse_long_double(texts[i], i == 0 ? a.x_long : a.y_long, &note_long);
    if (!ok) {
      error = "not a number: '" + texts[i] + "'";
      return false;
    }
    const bool long_double = i == 0 ? f.long_double_x : f.long_double_y;
    const std::string& note = long_double ? note_long : note_double;
    if (range_notes && !note.empty()) range_notes->push_back(note);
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
