// Writes docs/reference.md, and the error-contract table of the README, by
// calling the library: every value and errno in them is what the library
// returns, so a test that runs this program and compares its output with the
// committed files finds any change of behaviour the documents do not follow.
//
//   make_reference reference [ACCURACY.md]   the whole reference
//   make_reference contract                  the error-contract table
//   make_reference man                       the names of the manual pages
//   make_reference man PAGE                  one manual page (roff, section 3)
//
// The manual pages say what the reference says, from the same tables: one
// page per C function (vorna_erf.3, ...) and one for the six classification
// templates (vorna_math_tr1.3).
// The prose (signature, domain, result) is written here; each row of the
// contract names a case in words and the arguments that stand for it, and
// the program checks that all of them give the same result and errno, so a
// case cannot claim more than the library does.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export_list.hpp"
#include "format.hpp"
#include "functions.hpp"
#include "vorna/math_c99.h"

namespace {

using namespace vorna_math_tool;

// What the calls of one contract case must have in common, beside errno:
// the same result, the argument itself, some subnormal result, or the
// double just below x.
enum class same { result, x, subnormal, below_x };

// One case of the error contract: the argument in words, and the calls (as
// "x" or "x y") that stand for it.
struct contract_case {
  const char* argument;
  std::vector<const char*> calls;
  same agree = same::result;
};

struct function_doc {
  const char* name;
  const char* domain;
  const char* result;
  std::vector<contract_case> contract;
  std::vector<const char*> special;  // further special inputs for the table
};

// Inputs every one-argument table shows, after the function's own.
const char* const common_inputs[] = {"0",
                                     "-0",
                                     "inf",
                                     "-inf",
                                     "nan",
                                     "0x1p-1074",
                                     "-0x1p-1074",
                                     "0x1p-1022",
                                     "1.7976931348623157e308",
                                     "-1.7976931348623157e308"};
const char* const common_pairs[] = {"0 0",    "-0 0",  "0 -0",  "inf 1",  "1 inf",
                                    "-inf 1", "nan 1", "1 nan", "nan nan"};

const char* const predicates_domain = "every double; nothing is reported.";

std::vector<function_doc> docs() {
  return {
      {"acosh",
       "x ≥ 1.",
       "The inverse hyperbolic cosine, ≥ 0.",
       {{"x < 1, −inf", {"0.999", "-1", "-inf"}}, {"NaN", {"nan"}}, {"+inf", {"inf"}}},
       {"1", "0x1.0000000000001p+0", "1.5", "3e9", "4e9"}},
      {"asinh",
       "every x except NaN.",
       "The inverse hyperbolic sine, odd in x.",
       {{"NaN", {"nan"}},
        {"+inf", {"inf"}},
        {"−inf", {"-inf"}},
        {"subnormal x", {"0x1p-1074", "-0x1p-1030"}, same::x}},
       {"0.5", "-0.5", "1e-5", "4e9"}},
      {"atanh",
       "−1 < x < 1.",
       "The inverse hyperbolic tangent, odd in x.",
       {{"x > 1, +inf", {"1.5", "inf"}},
        {"x < −1, −inf", {"-1.5", "-inf"}},
        {"NaN", {"nan"}},
        {"x = 1", {"1"}},
        {"x = −1", {"-1"}},
        {"subnormal x", {"0x1p-1074", "-0x1p-1030"}, same::x}},
       {"0.5", "0x1.fffffffffffffp-1", "-0x1.fffffffffffffp-1"}},
      {"cbrt",
       "every x except NaN.",
       "The real cube root, odd in x. No result is ever narrowed with a check, so "
       "no argument sets ERANGE.",
       {{"NaN", {"nan"}}},
       {"27", "-8", "1000", "0.001", "0.3"}},
      {"copysign",
       "every x and y.",
       "x with the sign bit of y; every other bit of x, a NaN's payload included, is kept. "
       "Nothing is reported.",
       {},
       {"3 -0", "-3 0", "nan -1", "-0 5", "inf -1", "-nan 1"}},
      {"erf",
       "every x except NaN.",
       "The error function, in [−1, 1]; exactly 1 from x = 5.80000019073486328125 on, and "
       "exactly −1 from its negation down.",
       {{"NaN", {"nan"}},
        {"x whose erf is below the smallest normal double",
         {"0x1p-1074", "-0x1p-1030"},
         same::subnormal}},
       {"0.5", "-0.5", "1e-11", "1.5", "2.5", "4.5", "5.8", "5.80000019073486328125"}},
      {"erfc",
       "every x except NaN.",
       "The complementary error function 1 − erf(x), in [0, 2]; exactly 0 from x = 28 on.",
       {{"NaN", {"nan"}},
        {"26.55 ≤ x < 27.23 (about): erfc(x) below the smallest normal double",
         {"26.55", "27", "27.22"},
         same::subnormal},
        {"27.23 ≤ x < 28 (about): erfc(x) rounds to zero", {"27.23", "27.5", "27.99"}},
        {"x ≥ 28, +inf", {"28", "inf"}}},
       {"0.5", "-0.5", "-1", "5.8", "-6"}},
      {"expm1",
       "every x.",
       "e^x − 1, accurate near 0; −1 for x ≤ −11356 and −inf.",
       {{"x ≥ 709.7827128933841: e^x − 1 above the largest double; +inf",
         {"709.7827128933841", "1000", "inf"}},
        {"subnormal x", {"0x1p-1074", "-0x1p-1030"}, same::x},
        {"NaN", {"nan"}}},
       {"0.5", "0.5000000000000001", "1e-20", "-1000", "709.782712893384"}},
      {"fmax",
       "every x and y.",
       "The larger of x and y; a NaN counts as missing. When neither is less than the other "
       "(equal values, +0 and −0 in either order) the result is x. Nothing is reported.",
       {},
       {"nan 2", "2 nan", "-inf 1", "0 -0", "-0 0"}},
      {"fmin",
       "every x and y.",
       "The smaller of x and y; a NaN counts as missing. When neither is less than the other "
       "the result is x. Nothing is reported.",
       {},
       {"nan 2", "2 nan", "-inf 1", "0 -0", "-0 0"}},
      {"hypot",
       "every x and y.",
       "sqrt(x² + y²) without overflow or underflow on the way, computed in double; a "
       "result at the top of the range is formed once more in long double, so that a "
       "hypotenuse overflows where it rounds beyond the largest double, and also within about "
       "2^−64 (relative) below the halfway point above it, where the long double steps cannot "
       "tell (c99-differences.md).",
       {{"x or y infinite, the other anything (NaN too)", {"inf nan", "nan -inf", "-inf 0"}},
        {"a NaN and no infinity", {"nan 1", "1 nan"}},
        {"finite x, y whose hypotenuse rounds beyond the largest double", {"1.5e308 1.5e308"}}},
       {"3 4", "-4 3", "1 1e-17", "1e-200 1e-200", "1e308 1e308",
        "0x1.6a09e667f3ba4p+1023 0x1.6a09e667f3bf4p+1023"}},
      {"lgamma",
       "every x except 0, the negative integers and NaN.",
       "log |Γ(x)|; the sign of Γ(x) is not reported.",
       {{"x = ±0", {"0", "-0"}},
        {"x a negative integer, −inf", {"-1", "-2", "-1e300", "-inf"}},
        {"+inf", {"inf"}},
        {"x > 2.55e305 (about): log |Γ(x)| above the largest double", {"2.6e305", "1e306"}},
        {"NaN", {"nan"}}},
       {"1", "2", "3", "0.5", "-0.5", "-1.5", "1e-10", "-1e-10", "100"}},
      {"llround",
       "−2^63 − 0.5 < x < 2^63.",
       "x rounded to the nearest integer, halfway cases away from zero.",
       {{"x ≥ 2^63, +inf", {"0x1p63", "1e19", "inf"}},
        {"x ≤ −2^63 − 1, −inf, NaN", {"-0x1.0000000000001p63", "-1e19", "-inf", "nan"}}},
       {"2.5", "-2.5", "0.49999999999999994", "-0x1p63"}},
      {"log1p",
       "x > −1.",
       "ln(1 + x), accurate near 0, computed in double by the platform's log1p once the "
       "arguments it should not see are reported.",
       {{"x = −1", {"-1"}}, {"x < −1, −inf", {"-1.5", "-inf"}}, {"NaN", {"nan"}}},
       {"-0x1.fffffffffffffp-1", "1", "1e-300"}},
      {"lround",
       "−2^63 − 0.5 < x < 2^63.",
       "x rounded to the nearest integer, halfway cases away from zero.",
       {{"x ≥ 2^63, +inf", {"0x1p63", "1e19", "inf"}},
        {"x ≤ −2^63 − 1, −inf, NaN", {"-0x1.0000000000001p63", "-1e19", "-inf", "nan"}}},
       {"2.5", "-2.5", "0.49999999999999994", "-0x1p63"}},
      {"nextafter",
       "every x except NaN, any y.",
       "The double next to x in the direction of y; x itself when x == y. While the calling "
       "thread flushes subnormals (MXCSR FTZ or DAZ), it holds only zeros and normal doubles, "
       "and the neighbour is the nearest of those beyond x: a zero or a subnormal x stepped "
       "away from zero gives the smallest normal double, ±2^−1022; a subnormal x, or ±2^−1022, "
       "stepped toward zero gives the zero of x's sign (+0 from above, −0 from below). Every "
       "other step is the same in every mode.",
       {{"x NaN, any y", {"nan 1", "nan nan"}},
        {"x = −inf, y NaN", {"-inf nan"}},
        {"x finite, y NaN", {"1 nan", "-3 nan", "0 nan"}, same::below_x},
        {"x the largest double, y above it", {"1.7976931348623157e308 inf"}},
        {"x the most negative double, y below it", {"-1.7976931348623157e308 -inf"}},
        {"x = +inf, y finite", {"inf 0", "inf -inf"}},
        {"x = −inf, y finite", {"-inf 0", "-inf inf"}}},
       {"1 2", "1 0", "-1 0", "3 3", "0 1", "-0 1", "0 -1", "0 -0", "-0 0", "1e-300 1",
        "0x1p-1022 0", "0x1p-1074 0", "-0x1p-1074 0"}},
      {"nexttoward",
       "every x except NaN, any y.",
       "As nextafter, with the direction y compared in long double: a y between x and its "
       "neighbour still steps to the neighbour.",
       {{"x NaN, any y", {"nan 1", "nan nan"}},
        {"x finite, y NaN", {"1 nan", "0 nan"}, same::below_x},
        {"x the largest double, y above it", {"1.7976931348623157e308 inf"}},
        {"x = +inf, y finite", {"inf 0"}}},
       {"1 2", "1 1", "1 1.0000000000000000009", "0 1e-4000"}},
      {"round",
       "every finite x.",
       "x rounded to the nearest integral value, halfway cases away from zero; a result of "
       "zero is +0, also for negative x.",
       {{"+inf", {"inf"}}, {"−inf, NaN", {"-inf", "nan"}}},
       {"0.5", "-0.5", "2.5", "-2.5", "0.49999999999999994", "-0.3", "0x1.0000000000001p52"}},
      {"tgamma",
       "every x except 0, the negative integers and NaN.",
       "Γ(x).",
       {{"x = ±0, a negative integer, −inf", {"0", "-0", "-1", "-2", "-inf"}},
        {"+inf", {"inf"}},
        {"x > 171.62 (about): Γ(x) above the largest double", {"171.7", "172", "1000"}},
        {"subnormal x > 0, where 1/x overflows", {"0x1p-1074", "0x1p-1030"}},
        {"x < −20 whose Γ(x) rounds to zero", {"-200.5", "-2000.5"}},
        {"NaN", {"nan"}}},
       {"1", "5", "0.5", "3.5", "169", "170", "171", "-0.5", "-1.5", "-19.5", "-20.5", "-1e-30",
        "1e-5"}},
      {"trunc",
       "every finite x.",
       "x rounded toward zero to an integral value; the sign of a zero result is kept.",
       {{"+inf", {"inf"}}, {"−inf, NaN", {"-inf", "nan"}}},
       {"2.7", "-2.7", "-0.5", "1e19"}},
      {"fpclassify",
       predicates_domain,
       "The platform's classification code: FP_NAN, FP_INFINITE, FP_ZERO, FP_SUBNORMAL or "
       "FP_NORMAL (on glibc 0, 1, 2, 3 and 4).",
       {},
       {"1", "-nan"}},
      {"isfinite", predicates_domain, "true when x is neither infinite nor NaN.", {}, {"1"}},
      {"isinf", predicates_domain, "true when x is +inf or −inf.", {}, {"1"}},
      {"isnan", predicates_domain, "true when x is a NaN, whatever its sign.", {}, {"1", "-nan"}},
      {"isnormal",
       predicates_domain,
       "true when x is finite, not zero and not subnormal.",
       {},
       {"1"}},
      {"signbit",
       predicates_domain,
       "true when the sign bit of x is set: for −0 and a negative NaN as well.",
       {},
       {"1", "-1", "-nan"}},
  };
}

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "make_reference: %s\n", message.c_str());
  std::exit(1);
}

const function_entry& entry(const char* name) {
  const function_entry* f = find_function(name);
  if (!f) die(std::string("no function '") + name + "' in the table of vorna-math");
  return *f;
}

std::vector<std::string> split(const char* call) {
  std::vector<std::string> words;
  std::istringstream in(call);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct outcome {
  result value;
  int error = 0;
  arguments args;
};

outcome run(const function_entry& f, const char* call) {
  const std::vector<std::string> words = split(call);
  if (static_cast<int>(words.size()) != f.arity)
    die(std::string(f.name) + ": '" + call + "' does not have " + std::to_string(f.arity) +
        " argument(s)");
  outcome o;
  std::string error;
  if (!parse_arguments(f, words.data(), o.args, error)) die(std::string(f.name) + ": " + error);
  o.value = call_with_errno(f.call, o.args, o.error);
  return o;
}

std::string call_text(const function_entry& f, const char* call) {
  const std::vector<std::string> words = split(call);
  std::string text = std::string(f.name) + "(" + words[0];
  if (words.size() > 1) text += ", " + words[1];
  return text + ")";
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_outcome(const outcome& a, const outcome& b) {
  if (a.error != b.error || a.value.kind != b.value.kind) return false;
  if (a.value.kind != result::real) return a.value.integer_value == b.value.integer_value;
  if (std::isnan(a.value.real_value)) return std::isnan(b.value.real_value);
  return same_bits(a.value.real_value, b.value.real_value);
}

// A result with the name of a limit it equals.
std::string annotated(const result& r) {
  std::string text = value_text(r);
  if (r.kind == result::real) {
    const double v = r.real_value;
    if (std::isnan(v)) return "NaN";
    if (v == DBL_MAX) return text + " (DBL_MAX)";
    if (v == -DBL_MAX) return text + " (−DBL_MAX)";
    if (v == DBL_TRUE_MIN) return text + " (smallest subnormal)";
    if (v == -DBL_TRUE_MIN) return text + " (−smallest subnormal)";
  } else if (r.kind == result::integer) {
    if (r.integer_value == LLONG_MAX) return text + " (2^63 − 1)";
    if (r.integer_value == LLONG_MIN) return text + " (−2^63)";
  }
  return text;
}

// The row of the list of exports of a documented function.
const vorna::math::exports::row& row_of(const char* name) {
  const vorna::math::exports::row* r = vorna::math::exports::find(name);
  if (!r) die(std::string("'") + name + "' is documented but not on the list of exports");
  return *r;
}

std::string export_name(const char* name) {
  const bool tr1 = row_of(name).linkage == vorna::math::exports::linkage::tr1;
  return std::string(tr1 ? "vorna::math::tr1::" : "vorna_") + name;
}

// The declaration of an export, as its row of the list gives it.
std::string declaration_of(const vorna::math::exports::row& r) {
  using vorna::math::exports::real_type;
  using vorna::math::exports::signature;
  const signature sig = r.signature;
  const real_type type = vorna::math::exports::argument_type(sig);
  const std::string t = type == real_type::float_type         ? "float"
                        : type == real_type::long_double_type ? "long double"
                                                              : "double";
  std::string result = t;
  if (sig == signature::l_d || sig == signature::l_f || sig == signature::l_ld) result = "long";
  if (sig == signature::ll_d || sig == signature::ll_f || sig == signature::ll_ld)
    result = "long long";
  if (sig == signature::i_d || sig == signature::i_f || sig == signature::i_ld) result = "int";
  if (sig == signature::b_d || sig == signature::b_f || sig == signature::b_ld) result = "bool";
  std::string parameters = "(" + t + " x)";
  if (vorna::math::exports::arity(sig) == 2)
    parameters = sig == signature::d_dld || sig == signature::f_fld ? "(" + t + " x, long double y)"
                                                                    : "(" + t + " x, " + t + " y)";
  if (vorna::math::exports::writes_sign(sig)) parameters = "(" + t + " x, int* sign)";
  const bool tr1 = r.linkage == vorna::math::exports::linkage::tr1;
  const vorna::math::exports::row* d = vorna::math::exports::double_of(r);
  const std::string name =
      tr1 ? "vorna::math::tr1::" + std::string(d->name) + "<" + t + ">" : std::string(r.symbol);
  return result + " " + name + parameters;
}

std::string signature_of(const char* name) { return declaration_of(row_of(name)); }

// The functions whose result is narrowed from the long double kernel with
// the checks, for the double and the companions alike.
bool narrows_with_checks(const char* name) {
  for (const char* n : {"acosh", "asinh", "atanh", "erf", "erfc", "expm1", "lgamma", "tgamma"})
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

// The declarations of the float and long double companions of the double
// export `name` (and of lgamma_r, which lgamma's section also describes),
// one a line.
std::string companions_of(const char* name) {
  std::string out;
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
    const vorna::math::exports::row* d = vorna::math::exports::double_of(r);
    const bool same_family =
        d && (d->name == name || (std::string(name) == "lgamma" && d->name == "lgamma_r"));
    if (same_family && r.name != name) out += declaration_of(r) + ";\n";
  }
  return out;
}

// How a result column says what the calls of a case share.
std::string words_for(same agree) {
  switch (agree) {
    case same::x:
      return "x";
    case same::subnormal:
      return "the subnormal result";
    case same::below_x:
      return "the double below x";
    case same::result:
      break;
  }
  return "";
}

// The result and errno of one contract case, checked to be the same for
// every call that stands for it.
std::pair<std::string, std::string> contract_outcome(const function_doc& d,
                                                     const contract_case& c) {
  const function_entry& f = entry(d.name);
  const outcome first = run(f, c.calls.front());
  for (const char* call : c.calls) {
    const outcome o = run(f, call);
    if (c.agree != same::result) {
      const double v = o.value.real_value;
      bool ok = o.value.kind == result::real && o.error == first.error;
      if (c.agree == same::x) ok = ok && same_bits(v, o.args.x);
      if (c.agree == same::subnormal) ok = ok && v != 0 && std::fpclassify(v) == FP_SUBNORMAL;
      if (c.agree == same::below_x) ok = ok && same_bits(v, std::nextafter(o.args.x, -INFINITY));
      if (!ok)
        die(call_text(f, call) + " does not return " + words_for(c.agree) + " with the errno of " +
            call_text(f, c.calls.front()) + " (case '" + c.argument + "')");
    } else if (!same_outcome(o, first)) {
      die(call_text(f, call) + " gives " + value_text(o.value) + ", errno " + errno_name(o.error) +
          ", but " + call_text(f, c.calls.front()) + " gives " + value_text(first.value) +
          ", errno " + errno_name(first.error) + " (case '" + c.argument + "')");
    }
  }
  return {c.agree == same::result ? annotated(first.value) : words_for(c.agree),
          errno_name(first.error)};
}

// Text for a table cell: a | would end the cell.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

void print_contract_rows(const function_doc& d, bool with_name) {
  for (const contract_case& c : d.contract) {
    const auto r = contract_outcome(d, c);
    if (with_name) std::printf("| `%s` ", export_name(d.name).c_str());
    std::printf("| %s | %s | %s |\n", cell(c.argument).c_str(), r.first.c_str(), r.second.c_str());
  }
}

void print_contract_table() {
  std::printf("| Export | Argument | Result | errno |\n|---|---|---|---|\n");
  for (const function_doc& d : docs()) print_contract_rows(d, true);
  std::printf(
      "\nEvery other argument gives the function's value and leaves errno as it was; "
      "fmax, fmin, copysign and the six classification functions report nothing for "
      "any argument.\n");
}

// Rows of the accuracy report's tables whose first cell names this function,
// each under the header of its table.
std::vector<std::string> accuracy_rows(const std::string& report, const char* name) {
  std::vector<std::string> out;
  std::ifstream in(report);
  std::string line, header, rule;
  bool in_table = false, header_done = false;
  auto first_cell = [](const std::string& row) {
    std::string cell = row.substr(1, row.find('|', 1) - 1);
    std::string clean;
    for (char c : cell)
      if (c != '`' && c != ' ' && c != '*') clean += c;
    if (clean.rfind("vorna_", 0) == 0) clean = clean.substr(6);
    if (clean.size() > 2 && clean.compare(clean.size() - 2, 2, "()") == 0)
      clean.resize(clean.size() - 2);
    return clean;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '|') {
      in_table = false;
      continue;
    }
    if (!in_table) {
      in_table = true;
      header = line;
      header_done = false;
      continue;
    }
    if (!header_done) {
      rule = line;
      header_done = true;
      continue;
    }
    if (first_cell(line) == name) {
      if (out.empty() || out[0] != header) {
        out.push_back(header);
        out.push_back(rule);
      }
      out.push_back(line);
    }
  }
  return out;
}

// The special inputs of one function: the calls in the order of the
// reference's table, each once.
std::vector<const char*> special_inputs(const function_doc& d) {
  const function_entry& f = entry(d.name);
  std::vector<const char*> inputs;
  auto add = [&](const char* call) {
    for (const char* have : inputs)
      if (std::strcmp(have, call) == 0) return;
    inputs.push_back(call);
  };
  for (const char* s : d.special) add(s);
  for (const contract_case& c : d.contract)
    for (const char* call : c.calls) add(call);
  if (f.arity == 1)
    for (const char* s : common_inputs) add(s);
  else
    for (const char* s : common_pairs) add(s);
  return inputs;
}

void print_special_table(const function_doc& d) {
  const function_entry& f = entry(d.name);
  std::printf("| Call | Result | errno |\n|---|---|---|\n");
  for (const char* call : special_inputs(d)) {
    const outcome o = run(f, call);
    std::printf("| `%s` | %s | %s |\n", call_text(f, call).c_str(), value_text(o.value).c_str(),
                errno_name(o.error));
  }
}

void print_reference(const char* accuracy_report) {
  std::printf(
      "# Reference\n\n"
      "<!-- Written by docs/src/make_reference.cpp from the library's own results; the test "
      "docs.reference fails when this file and the program's output differ. To rewrite it: "
      "cmake --build build --target reference-docs -->\n\n"
      "Every export of libvorna_math_c99 %s, declared in `<vorna/math_c99.h>`: its signature, "
      "the arguments it is defined for, what it returns, how it reports an error, and its "
      "value and errno on the special inputs. The values are the shortest decimals that read "
      "back to the same double; errno is cleared before each call. To see any other call: "
      "`vorna-math FUNCTION X [Y]`, and `vorna-math --compare FUNCTION X [Y]` shows the "
      "platform libm beside it.\n\n"
      "An error sets errno to EDOM (argument outside the domain, or a pole) or ERANGE (result "
      "too large, too small, subnormal, or not representable in an integer type) and returns "
      "the value in the tables. No function clears errno or throws. How this differs from C99 "
      "Annex F and from glibc: [c99-differences.md](c99-differences.md).\n\n"
      "No floating-point mode of the calling thread changes a result or an errno: not the x87 "
      "precision control (24, 53 or 64 bits) or rounding direction, not the SSE rounding "
      "direction, not flush-to-zero or denormals-are-zero (as programs built with -ffast-math "
      "run), and not unmasked exceptions, under which no call traps on an argument it handles. "
      "Every call computes in the library's own modes and hands the caller's control words "
      "back as they were, with no x87 register left in use. The one result that follows the "
      "caller's modes are the steps of nextafter and nexttoward that meet the subnormal range: "
      "where the calling thread flushes subnormals to zero or reads them as zero, they land on "
      "the values that thread holds, zeros and normal doubles (the steps from a zero or a "
      "subnormal, and from ±2^−1022 toward zero; see nextafter).\n\n",
      VORNA_MATH_C99_VERSION_STRING);
  const bool have_report = accuracy_report && std::ifstream(accuracy_report).good();
  if (have_report)
    std::printf(
        "The accuracy lines are those of the [accuracy report](accuracy.md), measured "
        "against correctly rounded results from MPFR.\n\n");
  else
    std::printf("Measured accuracy: see the [accuracy report](accuracy.md).\n\n");

  std::printf("| Export | Signature |\n|---|---|\n");
  for (const function_doc& d : docs())
    std::printf("| [`%s`](#%s) | `%s` |\n", export_name(d.name).c_str(), d.name,
                signature_of(d.name).c_str());
  std::printf("\n");

  for (const function_doc& d : docs()) {
    std::printf("## %s\n\n```c\n%s;\n%s```\n\n", d.name, signature_of(d.name).c_str(),
                companions_of(d.name).c_str());
    if (!companions_of(d.name).empty())
      std::printf(
          "%s%s\n\n",
          narrows_with_checks(d.name)
              ? "The float and long double companions keep the contract below with the limits "
                "of their own type: a result that overflows, underflows to zero or is subnormal "
                "in that type reports ERANGE as it does for double."
          : std::string(d.name) == "log1p"
              ? "The float and long double companions keep the contract below in their own "
                "type. The float one is the long double routine's result narrowed with the "
                "checks, so a subnormal float result (of a subnormal x) reports ERANGE; the "
                "long double one, like the double one, is computed in its own type and does "
                "not report a subnormal result."
              : "The float and long double companions keep the contract below in their own "
                "type, with its largest value, its least subnormal and its infinities.",
          std::string(d.name) == "lgamma"
              ? " The _r forms also store the sign of gamma(x) through `sign` when it is not "
                "null: +1 or -1 where gamma is finite, and at the poles and for a NaN as the C "
                "library's lgamma_r does (-1 at -0, +1 elsewhere); the value there is the pole "
                "report below."
              : "");
    std::printf("**Domain:** %s\n\n**Result:** %s\n\n", d.domain, d.result);
    if (!d.contract.empty()) {
      std::printf("**Errors:**\n\n| Argument | Result | errno |\n|---|---|---|\n");
      print_contract_rows(d, false);
      std::printf("\n");
    }
    if (have_report) {
      const std::vector<std::string> rows = accuracy_rows(accuracy_report, d.name);
      if (!rows.empty()) {
        std::printf("**Measured accuracy:**\n\n");
        for (const std::string& row : rows) std::printf("%s\n", row.c_str());
        std::printf("\n");
      } else {
        // The functions the report does not measure return a value that is
        // representable as it is: an integral value, a neighbour, a sign
        // change, one of the arguments, or a predicate.
        std::printf("**Accuracy:** exact; every result is the exact value.\n\n");
      }
    }
    std::printf("**Special inputs:**\n\n");
    print_special_table(d);
    std::printf("\n");
  }
}

// The one-line description of the NAME section of each manual page.
const char* summary(const char* name) {
  static const struct {
    const char* name;
    const char* text;
  } lines[] = {
      {"acosh", "inverse hyperbolic cosine"},
      {"asinh", "inverse hyperbolic sine"},
      {"atanh", "inverse hyperbolic tangent"},
      {"cbrt", "real cube root"},
      {"copysign", "magnitude of one double with the sign of another"},
      {"erf", "error function"},
      {"erfc", "complementary error function"},
      {"expm1", "exponential minus one"},
      {"fmax", "larger of two doubles, a NaN counting as missing"},
      {"fmin", "smaller of two doubles, a NaN counting as missing"},
      {"hypot", "hypotenuse sqrt(x*x + y*y) without overflow on the way"},
      {"lgamma", "logarithm of the absolute value of the gamma function"},
      {"llround", "round to the nearest long long, halfway cases away from zero"},
      {"log1p", "logarithm of one plus the argument"},
      {"lround", "round to the nearest long, halfway cases away from zero"},
      {"nextafter", "next double in the direction of another double"},
      {"nexttoward", "next double in the direction of a long double"},
      {"round", "round to the nearest integral value, halfway cases away from zero"},
      {"tgamma", "gamma function"},
      {"trunc", "round toward zero to an integral value"},
  };
  for (const auto& l : lines)
    if (std::strcmp(l.name, name) == 0) return l.text;
  die(std::string("no manual summary for '") + name + "'");
}

bool is_predicate(const char* name) { return export_name(name).rfind("vorna::", 0) == 0; }

// Text for roff: backslashes and hyphens escaped, a line never starting
// with a control character, and the non-ASCII characters of the reference
// as the roff names of their glyphs.
std::string roff(const std::string& text) {
  static const struct {
    const char* utf8;
    const char* glyph;
  } glyphs[] = {{"−", "\\-"},   {"≥", "\\(>="}, {"≤", "\\(<="}, {"Γ", "\\(*G"}, {"²", "\\(S2"},
                {"×", "\\(mu"}, {"π", "\\(*p"}, {"√", "\\(sr"}, {"±", "\\(+-"}, {"…", "..."},
                {"—", "\\(em"}, {"–", "\\(en"}, {"≈", "\\(~~"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& g : glyphs) {
      const std::size_t n = std::strlen(g.utf8);
      if (text.compare(i, n, g.utf8) == 0) {
        out += g.glyph;
        i += n;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) die("no roff glyph for a character of: " + text);
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else if (c == '`')
      out += "";  // code quotes of the reference; roff shows the text as it is
    else
      out += static_cast<char>(c);
    ++i;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void man_header(const std::string& page, const std::string& name_line) {
  std::printf(
      ".\\\" Written by docs/src/make_reference.cpp; the test docs.reference fails when this\n"
      ".\\\" page and the program's output differ. To rewrite it:\n"
      ".\\\" cmake --build build --target reference-docs\n");
  std::printf(".TH %s 3 %s \"libvorna_math_c99 %s\" \"Library Functions Manual\"\n",
              upper(page).c_str(), VORNA_MATH_RELEASE_DATE, VORNA_MATH_C99_VERSION_STRING);
  std::printf(".SH NAME\n%s\n", name_line.c_str());
}

// The special inputs as a block of aligned columns: call, result and, where
// the function can report an error, errno.
void man_special_inputs(const function_doc& d, bool with_errno) {
  const function_entry& f = entry(d.name);
  std::vector<std::string> calls, values, errors;
  std::size_t call_width = 0, value_width = 0;
  for (const char* call : special_inputs(d)) {
    const outcome o = run(f, call);
    calls.push_back(call_text(f, call));
    values.push_back(value_text(o.value));
    errors.push_back(errno_name(o.error));
    call_width = std::max(call_width, calls.back().size());
    value_width = std::max(value_width, values.back().size());
  }
  std::printf(".nf\n");
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::string line = calls[i] + std::string(call_width + 2 - calls[i].size(), ' ') + values[i];
    if (with_errno) line += std::string(value_width + 2 - values[i].size(), ' ') + errors[i];
    std::printf("%s\n", roff(line).c_str());
  }
  std::printf(".fi\n");
}

const char* const man_errno_note =
    ".PP\nNo function of the library clears\n.IR errno ,\nthrows, prints or logs anything; "
    "to see whether a call reported an error, set\n.I errno\nto 0 before it.\n";

void man_see_also(const char* self) {
  std::printf(".SH SEE ALSO\n");
  bool first = true;
  for (const function_doc& d : docs()) {
    const std::string page =
        is_predicate(d.name) ? "vorna_math_tr1" : std::string("vorna_") + d.name;
    if (page == self || (is_predicate(d.name) && d.name != std::string("fpclassify"))) continue;
    std::printf("%s.BR %s (3)", first ? "" : ",\n", page.c_str());
    first = false;
  }
  std::printf(
      ",\n.BR vorna\\-math (1),\n.BR vorna\\-accuracy (1)\n.PP\n"
      "The reference, the differences from C99 and glibc and the accuracy report, in\n"
      ".IR /usr/share/doc/vorna_math_c99/docs/\n"
      "(under the installation prefix; Debian package libvorna\\-math\\-c99\\-doc):\n"
      "reference.md, c99\\-differences.md, accuracy.md.\n");
}

// The companions' declarations in the synopsis, after the double one.
std::string companion_synopsis(const char* name) {
  std::string out;
  const std::string all = companions_of(name);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at);
    out += ";\n.br\n.B " + roff(all.substr(at, end - at - 1));
    at = end + 1;
  }
  return out;
}

void print_function_page(const function_doc& d) {
  const std::string page = std::string("vorna_") + d.name;
  man_header(page, page + " \\- " + roff(summary(d.name)));
  std::printf(
      ".SH SYNOPSIS\n.nf\n.B #include <vorna/math_c99.h>\n.PP\n.B %s;\n.fi\n.PP\n"
      "Link with\n.IR \\-lvorna_math_c99 ,\nor with the flags of\n.BR \"pkg\\-config \\-\\-libs "
      "vorna_math_c99\" .\n",
      (roff(signature_of(d.name)) + companion_synopsis(d.name)).c_str());
  std::printf(".SH DESCRIPTION\n%s\n.PP\nDefined for %s\n", roff(d.result).c_str(),
              roff(d.domain).c_str());
  std::printf(".SH RETURN VALUE\n");
  if (d.contract.empty()) {
    std::printf("The value above, for every argument; no argument is an error.\n");
  } else {
    std::printf("The value above, with\n.I errno\nleft as it was, for every argument but these:\n");
    for (const contract_case& c : d.contract) {
      const auto r = contract_outcome(d, c);
      std::printf(".TP\n%s\nreturns %s; %s\n", roff(c.argument).c_str(), roff(r.first).c_str(),
                  r.second == "0" ? "errno is left as it was" : ("errno = " + r.second).c_str());
    }
  }
  std::printf(".SH ERRORS\n");
  bool edom = false, erange = false;
  for (const contract_case& c : d.contract) {
    const std::string e = contract_outcome(d, c).second;
    edom = edom || e == "EDOM";
    erange = erange || e == "ERANGE";
  }
  if (!edom && !erange) std::printf("None.\n");
  if (edom) std::printf(".TP\n.B EDOM\nAn argument outside the domain, or a pole (see above).\n");
  if (erange)
    std::printf(
        ".TP\n.B ERANGE\nA result too large, too small, subnormal or not representable in the "
        "result type (see above).\n");
  std::printf("%s", man_errno_note);
  std::printf(".SH SPECIAL INPUTS\nWith\n.I errno\ncleared before each call:\n.PP\n");
  man_special_inputs(d, true);
  man_see_also(page.c_str());
}

void print_predicates_page() {
  man_header("vorna_math_tr1",
             "vorna::math::tr1::fpclassify, isfinite, isinf, isnan, isnormal, signbit \\- "
             "classification of a float, double or long double in C++");
  std::printf(".SH SYNOPSIS\n.nf\n.B #include <vorna/math_c99.h>\n.PP\n");
  for (const function_doc& d : docs())
    if (is_predicate(d.name))
      std::printf(".B %s%s;\n", roff(signature_of(d.name)).c_str(),
                  companion_synopsis(d.name).c_str());
  std::printf(".fi\n.PP\nC++ only. Link with\n.IR \\-lvorna_math_c99 .\n");
  std::printf(
      ".SH DESCRIPTION\nThe library exports these six templates for\n.BR float ,\n.B double\n"
      "and\n.BR \"long double\" .\n"
      "A call with any other argument type does not compile: the header refuses it with a "
      "message that names the three types. Convert other types with static_cast<double>. "
      "The long double instances read the fields of the x87 format as the x87 unit does: "
      "a pseudo-infinity, a pseudo-NaN and an unnormal are NaNs, a pseudo-subnormal is "
      "normal.\n");
  for (const function_doc& d : docs())
    if (is_predicate(d.name)) std::printf(".TP\n.B %s\n%s\n", d.name, roff(d.result).c_str());
  std::printf(
      ".SH RETURN VALUE\nThe values above, for every value of the three types: NaN, "
      "infinities and subnormals included.\n.SH ERRORS\nNone; errno is never written.\n");
  std::printf(".SH SPECIAL INPUTS\n");
  for (const function_doc& d : docs())
    if (is_predicate(d.name)) {
      std::printf(".SS %s\n", d.name);
      man_special_inputs(d, false);
    }
  man_see_also("vorna_math_tr1");
}

std::vector<std::string> man_pages() {
  std::vector<std::string> pages;
  for (const function_doc& d : docs())
    if (!is_predicate(d.name)) pages.push_back(std::string("vorna_") + d.name);
  pages.push_back("vorna_math_tr1");
  return pages;
}

bool print_man_page(const std::string& page) {
  if (page == "vorna_math_tr1") {
    print_predicates_page();
    return true;
  }
  for (const function_doc& d : docs())
    if (!is_predicate(d.name) && page == std::string("vorna_") + d.name) {
      print_function_page(d);
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Every export of the list must have its section, and every section an
  // export of the list (and of vorna-math's table, which runs the calls).
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
    // A companion is documented in its double function's section.
    const vorna::math::exports::row* base = vorna::math::exports::double_of(r);
    std::string_view name = base ? base->name : r.name;
    if (name == "lgamma_r") name = "lgamma";
    bool documented = false;
    for (const function_doc& d : docs()) documented = documented || d.name == name;
    if (!documented) die("no documentation for '" + std::string(r.name) + "'");
  }
  for (const function_doc& d : docs()) {
    row_of(d.name);
    entry(d.name);
  }

  if (argc >= 2 && std::strcmp(argv[1], "reference") == 0 && argc <= 3) {
    print_reference(argc == 3 ? argv[2] : nullptr);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "contract") == 0) {
    print_contract_table();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "man") == 0) {
    for (const std::string& page : man_pages()) std::printf("%s\n", page.c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "man") == 0) {
    if (!print_man_page(argv[2])) die(std::string("no manual page '") + argv[2] + "'");
    return 0;
  }
  std::fprintf(stderr, "usage: make_reference reference [ACCURACY.md] | contract | man [PAGE]\n");
  return 2;
}
