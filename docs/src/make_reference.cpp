// Writes docs/reference.md, and the error-contract table of the README, by
// calling the library: every value and errno in them is what the library
// returns, so a test that runs this program and compares its output with the
// committed files finds any change of behaviour the documents do not follow.
//
//   make_reference reference [ACCURACY.md]   the whole reference
//   make_reference contract                  the error-contract table
//   make_reference man                       the names of the manual pages
//   make_reference man PAGE                  one manual page (roff, section 3)
//   make_reference edges TYPE                the catalogue's edges in TYPE (float,
//                                            double, "long double"), one a line
//
// The manual pages say what the reference says, from the same tables: one
// page per C function and its float and long double companions (vorna_erf.3,
// ...) and one for the six classification templates (vorna_math_tr1.3).
// The prose (signature, domain, result) is written here; each row of the
// contract names a case in words and the arguments that stand for it, and
// the program checks that all of them give the same result and errno, so a
// case cannot claim more than the library does. Each function's table is
// written once and built for each of the three types from that type's
// limits and from the edges of the catalogue (support/export_catalogue.hpp),
// which the program checks against the exports before it writes anything.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "export_catalogue.hpp"
#include "export_list.hpp"
#include "format.hpp"
#include "functions.hpp"
#include "vorna/math_c99.h"

namespace {

using namespace vorna_math_tool;
using vorna::math::exports::real_type;

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "make_reference: %s\n", message.c_str());
  std::exit(1);
}

// What the calls of one contract case must have in common, beside errno:
// the same result, the argument itself, some subnormal result, a result
// no larger than the smallest normal value (a value below it that rounds
// up to it is still reported), or the value of the type just below x.
enum class same { result, x, subnormal, tiny, below_x };

// One case of the error contract: the argument in words, and the calls (as
// "x" or "x y") that stand for it.
struct contract_case {
  std::string argument;
  std::vector<std::string> calls;
  same agree = same::result;
};

// The documentation of one function for one of the three types: the prose
// (written for double, and shown for it), the contract's cases and the
// further special inputs of the table, in that type's values.
struct function_doc {
  const char* name;
  const char* domain;
  std::string result;
  std::vector<contract_case> contract;
  std::vector<std::string> special;
};

// A number with the exponent written as the calls of the tables write it:
// 3.40282347e38, 0x1p-149 (no '+', no leading zeros).
std::string tidy_exponent(std::string text) {
  const std::size_t e = text.find_first_of(text.rfind("0x", 1) == std::string::npos ? "e" : "p");
  if (e == std::string::npos || e + 1 >= text.size()) return text;
  std::size_t digits = e + 1;
  const bool negative = text[digits] == '-';
  if (text[digits] == '+' || negative) ++digits;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  return text.substr(0, e + 1) + (negative ? "-" : "") + text.substr(digits);
}

// The hexadecimal form of a value of any of the three types, as C writes
// it: 0x1.8p+0, 0x1p-149 (subnormals too with a leading 1).
std::string hex_text(long double v) {
  if (std::isnan(v) || std::isinf(v)) return v < 0 ? "-inf" : std::isnan(v) ? "nan" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  const int e = std::ilogb(v);
  // The 63 bits after the leading one, exactly: 1 <= m < 2.
  const long double m = std::scalbn(std::fabs(v), -e);
  unsigned long long bits = static_cast<unsigned long long>(std::scalbn(m - 1, 64));
  std::string digits;
  for (int i = 0; i < 16 && bits != 0; ++i, bits <<= 4) {
    digits += "0123456789abcdef"[bits >> 60];
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "p%+d", e);
  return std::string(v < 0 ? "-" : "") + "0x1" + (digits.empty() ? "" : "." + digits) + exponent;
}

// How the reference writes the values and calls of one type, and its
// limits: float values in 9 significant digits, long double ones in 21
// (each reads back to the same value), double ones as the shortest
// decimal; calls of the float and long double functions with the f and L
// suffixes of C.
struct type_words {
  real_type type;
  const char* name;    // "float"
  const char* suffix;  // "f", "", "L"
  int digits;          // of the significand
  long double true_min, min, max;

  // The value rounded to this type.
  long double in_type(long double v) const {
    if (type == real_type::float_type) return static_cast<float>(v);
    if (type == real_type::double_type) return static_cast<double>(v);
    return v;
  }
  std::string decimal(long double v) const {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    if (type == real_type::double_type) return shortest_decimal(static_cast<double>(v));
    if (type == real_type::float_type)
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(static_cast<float>(v)));
    else
      std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
  }
  // An argument: a decimal, or the hexadecimal form.
  std::string arg(long double v) const { return tidy_exponent(decimal(v)); }
  std::string hex(long double v) const { return hex_text(in_type(v)); }
  long double next(long double v, long double toward) const {
    if (type == real_type::float_type)
      return std::nextafter(static_cast<float>(v), static_cast<float>(toward));
    if (type == real_type::double_type)
      return std::nextafter(static_cast<double>(v), static_cast<double>(toward));
    return std::nextafter(v, toward);
  }
  long double up(long double v) const { return next(v, INFINITY); }
  long double down(long double v) const { return next(v, -INFINITY); }
  // The edge of the catalogue in this type.
  long double edge(const char* function, const char* what) const {
    const vorna::catalogue::range_edge* e = vorna::catalogue::find_edge(function, what);
    if (!e) die(std::string("no edge '") + what + "' of " + function + " in the catalogue");
    if (type == real_type::float_type) return e->for_float;
    if (type == real_type::double_type) return e->for_double;
    return e->for_long_double;
  }
  // One of three texts, by type, for what has no common form.
  const char* pick(const char* for_double, const char* for_float,
                   const char* for_long_double) const {
    if (type == real_type::float_type) return for_float;
    if (type == real_type::double_type) return for_double;
    return for_long_double;
  }
  bool is_subnormal(long double v) const {
    if (type == real_type::float_type)
      return std::fpclassify(static_cast<float>(v)) == FP_SUBNORMAL;
    if (type == real_type::double_type)
      return std::fpclassify(static_cast<double>(v)) == FP_SUBNORMAL;
    return std::fpclassify(v) == FP_SUBNORMAL;
  }
};

const type_words types[] = {
    {real_type::double_type, "double", "", DBL_MANT_DIG, DBL_TRUE_MIN, DBL_MIN, DBL_MAX},
    {real_type::float_type, "float", "f", FLT_MANT_DIG, FLT_TRUE_MIN, FLT_MIN, FLT_MAX},
    {real_type::long_double_type, "long double", "L", LDBL_MANT_DIG, LDBL_TRUE_MIN, LDBL_MIN,
     LDBL_MAX},
};
const type_words& double_words = types[0];

const char* const predicates_domain = "every value of the type; nothing is reported.";

// The documentation of every function in the values of type t: one table
// of cases per function, whose limits come from t (its largest value, its
// subnormals, the edges of the catalogue).
std::vector<function_doc> docs(const type_words& t) {
  const std::string T = t.name;
  const std::string tiny = t.hex(t.true_min), subnormal = t.hex(t.min / 256),
                    least_normal = t.hex(t.min), largest = t.arg(t.max);
  auto edge = [&](const char* function, const char* what) { return t.arg(t.edge(function, what)); };
  // An edge next to zero, in hexadecimal as the subnormals are written.
  auto edge_hex = [&](const char* function, const char* what) {
    return t.hex(t.edge(function, what));
  };
  auto below = [&](const char* function, const char* what) {
    return t.arg(t.down(t.edge(function, what)));
  };
  auto above = [&](const char* function, const char* what) {
    return t.arg(t.up(t.edge(function, what)));
  };
  // The calls of a case that the float function alone has (none: no case).
  auto only_float = [&](std::vector<std::string> calls) {
    return t.type == real_type::float_type ? calls : std::vector<std::string>{};
  };
  const std::string below_one = t.hex(t.down(1)), above_one = t.hex(t.up(1));
  const std::string below_half = t.arg(t.down(0.5L)), above_half = t.arg(t.up(0.5L));
  // A normal value far below 1.
  const std::string small = t.pick("1e-300", "1e-30", "1e-4000");
  const std::string below_minus_2_63 = t.hex(t.down(-0x1p63L));
  // The least value above 2^(p-1), from which every value of a p-bit type
  // is an integer: 2^52 + 1 for double.
  const std::string above_integral = t.hex(t.up(std::ldexp(1.0L, t.digits - 1)));
  std::vector<function_doc> all = {
      {"acosh",
       "x ≥ 1.",
       "The inverse hyperbolic cosine, ≥ 0.",
       {{"x < 1, −inf", {"0.999", "-1", "-inf"}}, {"NaN", {"nan"}}, {"+inf", {"inf"}}},
       {"1", above_one, "1.5", "3e9", "4e9"}},
      {"asinh",
       "every x except NaN.",
       "The inverse hyperbolic sine, odd in x.",
       {{"NaN", {"nan"}},
        {"+inf", {"inf"}},
        {"−inf", {"-inf"}},
        {"subnormal x", {tiny, "-" + subnormal}, same::x}},
       {"0.5", "-0.5", "1e-5", "4e9"}},
      {"atanh",
       "−1 < x < 1.",
       "The inverse hyperbolic tangent, odd in x.",
       {{"x > 1, +inf", {"1.5", "inf"}},
        {"x < −1, −inf", {"-1.5", "-inf"}},
        {"NaN", {"nan"}},
        {"x = 1", {"1"}},
        {"x = −1", {"-1"}},
        {"subnormal x", {tiny, "-" + subnormal}, same::x}},
       {"0.5", below_one, "-" + below_one}},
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
       "The error function, in [−1, 1]; exactly 1 from x = " + edge("erf", "one") +
           " on, and exactly −1 from its negation down.",
       {{"NaN", {"nan"}},
        {"|x| ≤ " + edge_hex("erf", "subnormal") + ": erf(x) below the smallest normal " + T,
         {tiny, "-" + subnormal, edge_hex("erf", "subnormal")},
         same::tiny}},
       {"0.5", "-0.5", "1e-11", "1.5", "2.5", "4.5", t.hex(t.up(t.edge("erf", "subnormal"))),
        below("erf", "one"), edge("erf", "one")}},
      {"erfc",
       "every x except NaN.",
       "The complementary error function 1 − erf(x), in [0, 2]; exactly 0 from x = " +
           edge("erfc", "quiet zero") + " on.",
       {{"NaN", {"nan"}},
        {edge("erfc", "subnormal") + " ≤ x < " + edge("erfc", "zero") +
             ": erfc(x) below the smallest normal " + T,
         {edge("erfc", "subnormal"), below("erfc", "zero")},
         same::subnormal},
        {edge("erfc", "zero") + " ≤ x < " + edge("erfc", "quiet zero") + ": erfc(x) rounds to zero",
         {edge("erfc", "zero"), below("erfc", "quiet zero")}},
        {"x ≥ " + edge("erfc", "quiet zero") + ", +inf", {edge("erfc", "quiet zero"), "inf"}}},
       {"0.5", "-0.5", "-1", "5.8", "-6", below("erfc", "subnormal")}},
      {"expm1",
       "every x.",
       "e^x − 1, accurate near 0; −1 for x ≤ " + edge("expm1", "minus one") + " and −inf.",
       {{"x ≥ " + edge("expm1", "overflow") + ": e^x − 1 above the largest " + T + "; +inf",
         {edge("expm1", "overflow"), t.pick("1000", "1000", "20000"), "inf"}},
        {"subnormal x", {tiny, "-" + subnormal}, same::x},
        {"NaN", {"nan"}}},
       {"0.5", above_half, "1e-20", "-1000", below("expm1", "overflow"), edge("expm1", "minus one"),
        above("expm1", "minus one")}},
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
        {"finite x, y whose hypotenuse rounds beyond the largest " + T,
         {edge("hypot", "overflow") + " " + edge("hypot", "overflow"), largest + " " + largest}}},
       {"3 4", "-4 3", t.pick("1 1e-17", "1 1e-8", "1 1e-20"),
        t.pick("1e-200 1e-200", "1e-20 1e-20", "1e-4000 1e-4000"),
        t.pick("1e308 1e308", "1e38 1e38", "1e4931 1e4931"),
        below("hypot", "overflow") + " " + below("hypot", "overflow"),
        t.pick("0x1.6a09e667f3ba4p+1023 0x1.6a09e667f3bf4p+1023", "", "")}},
      {"lgamma",
       "every x except 0, the negative integers and NaN.",
       "log |Γ(x)|; the sign of Γ(x) is not reported (lgamma_r stores it).",
       {{"x = ±0", {"0", "-0"}},
        {"x a negative integer, −inf", {"-1", "-2", t.pick("-1e300", "-1e30", "-1e4000"), "-inf"}},
        {"+inf", {"inf"}},
        {"x ≥ " + edge("lgamma", "overflow") + ": log |Γ(x)| above the largest " + T,
         {edge("lgamma", "overflow"), largest}},
        {"NaN", {"nan"}}},
       {"1", "2", "3", "0.5", "-0.5", "-1.5", "1e-10", "-1e-10", "100",
        below("lgamma", "overflow")}},
      {"llround",
       "−2^63 − 0.5 < x < 2^63.",
       "x rounded to the nearest integer, halfway cases away from zero.",
       {{"x ≥ 2^63, +inf", {"0x1p63", "1e19", "inf"}},
        {"x ≤ −2^63 − 1, −inf, NaN", {below_minus_2_63, "-1e19", "-inf", "nan"}}},
       {"2.5", "-2.5", below_half, "-0x1p63"}},
      {"log1p",
       "x > −1.",
       "ln(1 + x), accurate near 0, computed in double by the platform's log1p once the "
       "arguments it should not see are reported.",
       {{"x = −1", {"-1"}},
        {"x < −1, −inf", {"-1.5", "-inf"}},
        {"NaN", {"nan"}},
        // The float one alone narrows the long double routine's result.
        {"subnormal x", only_float({tiny, "-" + subnormal}), same::x}},
       {"-" + below_one, "1", small}},
      {"lround",
       "−2^63 − 0.5 < x < 2^63.",
       "x rounded to the nearest integer, halfway cases away from zero.",
       {{"x ≥ 2^63, +inf", {"0x1p63", "1e19", "inf"}},
        {"x ≤ −2^63 − 1, −inf, NaN", {below_minus_2_63, "-1e19", "-inf", "nan"}}},
       {"2.5", "-2.5", below_half, "-0x1p63"}},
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
        {"x the largest " + T + ", y above it", {largest + " inf"}},
        {"x the most negative " + T + ", y below it", {"-" + largest + " -inf"}},
        {"x = +inf, y finite", {"inf 0", "inf -inf"}},
        {"x = −inf, y finite", {"-inf 0", "-inf inf"}}},
       {"1 2", "1 0", "-1 0", "3 3", "0 1", "-0 1", "0 -1", "0 -0", "-0 0", small + " 1",
        least_normal + " 0", tiny + " 0", "-" + tiny + " 0"}},
      {"nexttoward",
       "every x except NaN, any y.",
       "As nextafter, with the direction y compared in long double: a y between x and its "
       "neighbour still steps to the neighbour.",
       {{"x NaN, any y", {"nan 1", "nan nan"}},
        {"x finite, y NaN", {"1 nan", "0 nan"}, same::below_x},
        {"x the largest " + T + ", y above it", {largest + " inf"}},
        {"x = +inf, y finite", {"inf 0"}}},
       {"1 2", "1 1", t.pick("1 1.0000000000000000009", "1 1.00000001", "1 1.0000000000000000001"),
        "0 1e-4000", least_normal + " 0"}},
      {"round",
       "every finite x.",
       "x rounded to the nearest integral value, halfway cases away from zero; a result of "
       "zero is +0, also for negative x.",
       {{"+inf", {"inf"}}, {"−inf, NaN", {"-inf", "nan"}}},
       {"0.5", "-0.5", "2.5", "-2.5", below_half, "-0.3", above_integral}},
      {"tgamma",
       "every x except 0, the negative integers and NaN.",
       "Γ(x).",
       {{"x = ±0, a negative integer, −inf", {"0", "-0", "-1", "-2", "-inf"}},
        {"+inf", {"inf"}},
        {"x ≥ " + edge("tgamma", "overflow") + ": Γ(x) above the largest " + T,
         {edge("tgamma", "overflow"), t.pick("172", "36", "1756"),
          t.pick("1000", "1000", "1e4000")}},
        {"0 < x ≤ " + edge_hex("tgamma", "pole overflow") + ", where 1/x overflows",
         {tiny, subnormal, edge_hex("tgamma", "pole overflow")}},
        {"x < 0 whose Γ(x) rounds to zero",
         {t.pick("-200.5", "-39.5", "-1760.5"), t.pick("-2000.5", "-100.5", "-2000.5")}},
        {"NaN", {"nan"}}},
       {"1", "5", "0.5", "3.5", "169", "170", "171", below("tgamma", "overflow"), "-0.5", "-1.5",
        "-19.5", "-20.5", "-1e-30", "1e-5", t.hex(t.up(t.edge("tgamma", "pole overflow")))}},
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
  for (function_doc& d : all)
    d.contract.erase(std::remove_if(d.contract.begin(), d.contract.end(),
                                    [](const contract_case& c) { return c.calls.empty(); }),
                     d.contract.end());
  return all;
}

// Inputs every one-argument table shows, after the function's own.
std::vector<std::string> common_inputs(const type_words& t) {
  return {"0",
          "-0",
          "inf",
          "-inf",
          "nan",
          t.hex(t.true_min),
          "-" + t.hex(t.true_min),
          t.hex(t.min),
          t.arg(t.max),
          "-" + t.arg(t.max)};
}
const char* const common_pairs[] = {"0 0",    "-0 0",  "0 -0",  "inf 1",  "1 inf",
                                    "-inf 1", "nan 1", "1 nan", "nan nan"};

const function_entry& entry(const std::string& name) {
  const function_entry* f = find_function(name);
  if (!f) die("no function '" + name + "' in the table of vorna-math");
  return *f;
}

std::vector<std::string> split(const std::string& call) {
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

outcome run(const function_entry& f, const std::string& call) {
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

// An argument in the notation of C for a function of another type than
// double: 2.5f, 1.0L, 0x1p-149f; infinities and NaNs as the tables write
// them for every type.
std::string literal(const std::string& word, const char* suffix) {
  if (*suffix == '\0' || word.find_first_of("in") != std::string::npos) return word;
  const bool has_point = word.find_first_of(".ex") != std::string::npos;
  return word + (has_point ? "" : ".0") + suffix;
}

// The call as C writes it: erff(0.5f), nexttowardf(1.0f, 2.0L).
std::string call_text(const function_entry& f, const std::string& call, const type_words& t) {
  const std::vector<std::string> words = split(call);
  // A classification template is called by its name, for every type.
  const vorna::math::exports::row* r = vorna::math::exports::find(f.name);
  const bool tr1 = r && r->linkage == vorna::math::exports::linkage::tr1;
  const std::string name = tr1 ? std::string(vorna::math::exports::double_of(*r)->name) : f.name;
  std::string text = name + "(" + literal(words[0], t.suffix);
  if (words.size() > 1)
    text += ", " + literal(words[1], f.long_double_y && *t.suffix ? "L" : t.suffix);
  return text + ")";
}

// Two real results are the same when their values are, signs of zero
// included; any two NaNs are.
bool same_value(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

bool same_outcome(const outcome& a, const outcome& b) {
  if (a.error != b.error || a.value.kind != b.value.kind || a.value.sign != b.value.sign)
    return false;
  if (a.value.kind != result::real) return a.value.integer_value == b.value.integer_value;
  return same_value(a.value.full_value, b.value.full_value);
}

// The words of the type a result is of.
const type_words& words_of(const result& r) {
  if (r.type == result::float_type) return types[1];
  if (r.type == result::long_double_type) return types[2];
  return double_words;
}

// A result as the tables show it: a real one in the digits of its type.
std::string result_text(const result& r) {
  if (r.kind != result::real || r.type == result::double_type) return value_text(r);
  return words_of(r).decimal(r.full_value);
}

// A result with the name of a limit it equals.
std::string annotated(const result& r) {
  std::string text = result_text(r);
  if (r.kind == result::real) {
    const long double v = r.full_value;
    const type_words& t = words_of(r);
    const std::string limit = t.pick("DBL_MAX", "FLT_MAX", "LDBL_MAX");
    if (std::isnan(v)) return "NaN";
    if (v == t.max) return text + " (" + limit + ")";
    if (v == -t.max) return text + " (−" + limit + ")";
    if (v == t.true_min) return text + " (smallest subnormal)";
    if (v == -t.true_min) return text + " (−smallest subnormal)";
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

// The name a caller writes: vorna_erff, vorna::math::tr1::isnan<float>.
std::string export_name(const char* name) {
  const vorna::math::exports::row& r = row_of(name);
  if (r.linkage != vorna::math::exports::linkage::tr1) return std::string("vorna_") + name;
  const vorna::math::exports::row* d = vorna::math::exports::double_of(r);
  const real_type type = vorna::math::exports::argument_type(r.signature);
  return "vorna::math::tr1::" + std::string(d->name) +
         (type == real_type::float_type         ? "<float>"
          : type == real_type::long_double_type ? "<long double>"
                                                : "");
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

// The name of the export of function `name` in type t, as the list names
// it: erff for erf in float; the double export's own name for double.
std::string export_for(const std::string& name, const type_words& t) {
  for (const vorna::math::exports::row& r : vorna::math::exports::list) {
    const vorna::math::exports::row* d = vorna::math::exports::double_of(r);
    if (d && d->name == name && vorna::math::exports::argument_type(r.signature) == t.type &&
        vorna::math::exports::writes_sign(r.signature) ==
            vorna::math::exports::writes_sign(d->signature))
      return std::string(r.name);
  }
  die("no " + std::string(t.name) + " export of '" + name + "' on the list of exports");
}

// How a result column says what the calls of a case share.
std::string words_for(same agree, const type_words& t) {
  switch (agree) {
    case same::x:
      return "x";
    case same::subnormal:
      return "the subnormal result";
    case same::tiny:
      return std::string("the result, subnormal or the smallest normal ") + t.name;
    case same::below_x:
      return std::string("the ") + t.name + " below x";
    case same::result:
      break;
  }
  return "";
}

// The argument x of a call, in the type the function takes it in.
long double x_of(const outcome& o, const type_words& t) {
  return t.type == real_type::long_double_type ? o.args.x_long : t.in_type(o.args.x);
}

// The result and errno of one contract case in type t, checked to be the
// same for every call that stands for it.
std::pair<std::string, std::string> contract_outcome(const function_doc& d, const contract_case& c,
                                                     const type_words& t) {
  const function_entry& f = entry(export_for(d.name, t));
  const outcome first = run(f, c.calls.front());
  for (const std::string& call : c.calls) {
    const outcome o = run(f, call);
    if (c.agree != same::result) {
      const long double v = o.value.full_value;
      bool ok = o.value.kind == result::real && o.error == first.error;
      if (c.agree == same::x) ok = ok && same_value(v, x_of(o, t));
      if (c.agree == same::subnormal) ok = ok && v != 0 && t.is_subnormal(v);
      if (c.agree == same::tiny) ok = ok && v != 0 && std::fabs(v) <= t.min;
      if (c.agree == same::below_x) ok = ok && same_value(v, t.down(x_of(o, t)));
      if (!ok)
        die(call_text(f, call, t) + " does not return " + words_for(c.agree, t) +
            " with the errno of " + call_text(f, c.calls.front(), t) + " (case '" + c.argument +
            "')");
    } else if (!same_outcome(o, first)) {
      die(call_text(f, call, t) + " gives " + result_text(o.value) + ", errno " +
          errno_name(o.error) + ", but " + call_text(f, c.calls.front(), t) + " gives " +
          result_text(first.value) + ", errno " + errno_name(first.error) + " (case '" +
          c.argument + "')");
    }
  }
  return {c.agree == same::result ? annotated(first.value) : words_for(c.agree, t),
          errno_name(first.error)};
}

// What an edge of the catalogue separates: the class of the result in its
// type, the errno, and the value where it is one a result stays at
// (0, ±1, ±inf).
std::string edge_class(const outcome& o, const type_words& t) {
  const long double v = o.value.full_value;
  const int kind = t.is_subnormal(v) ? FP_SUBNORMAL : std::fpclassify(v);
  std::string c = kind == FP_NAN         ? "NaN"
                  : kind == FP_INFINITE  ? "infinite"
                  : kind == FP_ZERO      ? "zero"
                  : kind == FP_SUBNORMAL ? "subnormal"
                                         : "normal";
  c += std::string(", errno ") + errno_name(o.error);
  if (v == 0 || std::fabs(v) == 1 || std::isinf(v)) c += ", " + result_text(o.value);
  return c;
}

// Every edge of the catalogue, in every type, against its export: the
// edge and its neighbour on the other side must differ in the class of
// the result, the errno or the value kept.
void check_edges() {
  for (const vorna::catalogue::range_edge& e : vorna::catalogue::range_edges())
    for (const type_words& t : types) {
      const function_entry& f = entry(export_for(e.function, t));
      const long double at = t.edge(e.function, e.name);
      const long double beyond =
          e.side == vorna::catalogue::range_edge::from ? t.down(at) : t.up(at);
      auto call = [&](long double x) {
        const std::string a = t.hex(x);
        return e.diagonal ? a + " " + a : a;
      };
      const outcome in = run(f, call(at)), out = run(f, call(beyond));
      if (edge_class(in, t) != edge_class(out, t)) continue;
      // Where the behaviour changes within 256 values either way, for the
      // catalogue's new edge (a changed kernel may move an edge by a few).
      std::string near;
      long double x = at;
      for (int i = 0; i < 256; ++i) x = t.down(x);
      std::string before = edge_class(run(f, call(x)), t);
      for (int i = 0; i < 512; ++i) {
        x = t.up(x);
        const std::string now = edge_class(run(f, call(x)), t);
        if (now != before) near += " " + t.hex(x) + " (" + before + " to " + now + ")";
        before = now;
      }
      die("the " + std::string(e.name) + " edge of " + e.function + " is not " + t.hex(at) +
          " in " + t.name + ": " + call_text(f, call(beyond), t) + " behaves as " +
          call_text(f, call(at), t) + " does (" + edge_class(in, t) + "); the behaviour " +
          (near.empty() ? "does not change within 256 values of it" : "changes at" + near));
    }
}

// The edges of the catalogue in type t, one a line in hexadecimal, each
// after a comment that names it: the points the float exports' sample
// test takes with their neighbours.
void print_edges(const type_words& t) {
  for (const vorna::catalogue::range_edge& e : vorna::catalogue::range_edges())
    std::printf("# %s%s: %s\n%s\n", e.function, t.suffix, e.name,
                t.hex(t.edge(e.function, e.name)).c_str());
}

// Text for a table cell: a | would end the cell.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

void print_contract_rows(const function_doc& d, const type_words& t, bool with_name) {
  for (const contract_case& c : d.contract) {
    const auto r = contract_outcome(d, c, t);
    if (with_name) std::printf("| `%s` ", export_name(d.name).c_str());
    std::printf("| %s | %s | %s |\n", cell(c.argument).c_str(), r.first.c_str(), r.second.c_str());
  }
}

void print_contract_table() {
  std::printf("| Export | Argument | Result | errno |\n|---|---|---|---|\n");
  for (const function_doc& d : docs(double_words)) print_contract_rows(d, double_words, true);
  std::printf(
      "\nEvery other argument gives the function's value and leaves errno as it was; "
      "fmax, fmin, copysign and the six classification functions report nothing for "
      "any argument. The float and long double companions report the same cases with the "
      "limits of their own type; the reference gives their rows.\n");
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
std::vector<std::string> special_inputs(const function_doc& d, const type_words& t) {
  const function_entry& f = entry(d.name);
  std::vector<std::string> inputs;
  auto add = [&](const std::string& call) {
    if (call.empty()) return;  // a special input of one type only
    for (const std::string& have : inputs)
      if (have == call) return;
    inputs.push_back(call);
  };
  for (const std::string& s : d.special) add(s);
  for (const contract_case& c : d.contract)
    for (const std::string& call : c.calls) add(call);
  if (f.arity == 1)
    for (const std::string& s : common_inputs(t)) add(s);
  else
    for (const char* s : common_pairs) add(s);
  return inputs;
}

void print_special_table(const function_doc& d, const type_words& t) {
  const function_entry& f = entry(export_for(d.name, t));
  std::printf("| Call | Result | errno |\n|---|---|---|\n");
  for (const std::string& call : special_inputs(d, t)) {
    const outcome o = run(f, call);
    std::printf("| `%s` | %s | %s |\n", call_text(f, call, t).c_str(), result_text(o.value).c_str(),
                errno_name(o.error));
  }
}

// The arguments at which the sign lgamma_r and its companions store is
// shown: the poles, both zeros, the limits and both signs of Γ.
const char* const sign_inputs[] = {"0",   "-0",   "-1",   "-2",   "inf", "-inf",
                                   "nan", "-0.5", "-1.5", "-2.5", "0.5", "3"};

void print_sign_table(const type_words& t) {
  const function_entry& f = entry(export_for("lgamma_r", t));
  std::printf("| Call | Result | sign | errno |\n|---|---|---|---|\n");
  for (const char* call : sign_inputs) {
    const outcome o = run(f, call);
    std::string text = call_text(f, call, t);
    text.insert(text.size() - 1, ", &sign");
    std::printf("| `%s` | %s | %+d | %s |\n", text.c_str(), result_text(o.value).c_str(),
                o.value.sign, errno_name(o.error));
  }
}

// The companions' types: float and long double.
const type_words* const companion_types[] = {&types[1], &types[2]};

void print_reference(const char* accuracy_report) {
  std::printf(
      "# Reference\n\n"
      "<!-- Written by docs/src/make_reference.cpp from the library's own results; the test "
      "docs.reference fails when this file and the program's output differ. To rewrite it: "
      "cmake --build build --target reference-docs -->\n\n"
      "Every export of libvorna_math_c99 %s, declared in `<vorna/math_c99.h>`: its signature, "
      "the arguments it is defined for, what it returns, how it reports an error, and its "
      "value and errno on the special inputs, for double and for the float and long double "
      "companions with the limits of their own type. The double values are the shortest "
      "decimals that read back to the same double, the float ones have 9 significant digits "
      "and the long double ones 21, which read back to the same value; the calls of the "
      "companions are written as C writes them (erff(0.5f), erfl(0.5L)). errno is cleared "
      "before each call. To see any other call: "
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
  for (const function_doc& d : docs(double_words))
    std::printf("| [`%s`](#%s) | `%s` |\n", export_name(d.name).c_str(), d.name,
                signature_of(d.name).c_str());
  std::printf("\n");

  // The documents of the three types, in the same order.
  const std::vector<function_doc> by_type[] = {docs(types[0]), docs(types[1]), docs(types[2])};
  for (std::size_t i = 0; i < by_type[0].size(); ++i) {
    const function_doc& d = by_type[0][i];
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
    std::printf("**Domain:** %s\n\n**Result:** %s\n\n", d.domain, d.result.c_str());
    if (!d.contract.empty()) {
      for (const type_words& t : types) {
        const function_doc& dt = by_type[&t - types][i];
        std::printf("**Errors of `%s`:**\n\n| Argument | Result | errno |\n|---|---|---|\n",
                    export_name(export_for(d.name, t).c_str()).c_str());
        print_contract_rows(dt, t, false);
        std::printf("\n");
      }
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
    for (const type_words& t : types) {
      std::printf("**Special inputs of `%s`:**\n\n",
                  export_name(export_for(d.name, t).c_str()).c_str());
      print_special_table(by_type[&t - types][i], t);
      std::printf("\n");
    }
    if (std::string(d.name) == "lgamma")
      for (const type_words& t : types) {
        std::printf("**The sign `%s` stores:**\n\n",
                    export_name(export_for("lgamma_r", t).c_str()).c_str());
        print_sign_table(t);
        std::printf("\n");
      }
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
// Rows of cells as a block of aligned columns.
void man_columns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> width;
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (width.size() <= i) width.push_back(0);
      width[i] = std::max(width[i], row[i].size());
    }
  std::printf(".nf\n");
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += row[i] + (i + 1 < row.size() ? std::string(width[i] + 2 - row[i].size(), ' ') : "");
    std::printf("%s\n", roff(line).c_str());
  }
  std::printf(".fi\n");
}

// The special inputs in type t as a block of aligned columns: call, result
// and, where the function can report an error, errno.
void man_special_inputs(const function_doc& d, const type_words& t, bool with_errno) {
  const function_entry& f = entry(export_for(d.name, t));
  std::vector<std::vector<std::string>> rows;
  for (const std::string& call : special_inputs(d, t)) {
    const outcome o = run(f, call);
    rows.push_back({call_text(f, call, t), result_text(o.value)});
    if (with_errno) rows.back().push_back(errno_name(o.error));
  }
  man_columns(rows);
}

// The sign lgamma_r and its companions store, in type t.
void man_sign_inputs(const type_words& t) {
  const function_entry& f = entry(export_for("lgamma_r", t));
  std::vector<std::vector<std::string>> rows;
  for (const char* call : sign_inputs) {
    const outcome o = run(f, call);
    std::string text = call_text(f, call, t);
    text.insert(text.size() - 1, ", &sign");
    char sign[8];
    std::snprintf(sign, sizeof sign, "sign %+d", o.value.sign);
    rows.push_back({text, result_text(o.value), sign, errno_name(o.error)});
  }
  man_columns(rows);
}

const char* const man_errno_note =
    ".PP\nNo function of the library clears\n.IR errno ,\nthrows, prints or logs anything; "
    "to see whether a call reported an error, set\n.I errno\nto 0 before it.\n";

void man_see_also(const char* self) {
  std::printf(".SH SEE ALSO\n");
  bool first = true;
  for (const function_doc& d : docs(double_words)) {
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

// The page of one C function: `by_type` holds its documents in the three
// types, double first.
void print_function_page(const function_doc (&by_type)[3]) {
  const function_doc& d = by_type[0];
  const std::string page = std::string("vorna_") + d.name;
  man_header(page, page + " \\- " + roff(summary(d.name)));
  std::printf(
      ".SH SYNOPSIS\n.nf\n.B #include <vorna/math_c99.h>\n.PP\n.B %s;\n.fi\n.PP\n"
      "Link with\n.IR \\-lvorna_math_c99 ,\nor with the flags of\n.BR \"pkg\\-config \\-\\-libs "
      "vorna_math_c99\" .\n",
      (roff(signature_of(d.name)) + companion_synopsis(d.name)).c_str());
  std::printf(".SH DESCRIPTION\n%s\n.PP\nDefined for %s\n", roff(d.result).c_str(),
              roff(d.domain).c_str());
  if (!companions_of(d.name).empty())
    std::printf(
        ".PP\nThe float and long double functions compute the same in their own type, with "
        "its limits.\n");
  std::printf(".SH RETURN VALUE\n");
  if (d.contract.empty()) {
    std::printf("The value above, for every argument; no argument is an error.\n");
  } else {
    std::printf(
        "The value above, with\n.I errno\nleft as it was, for every argument but these, "
        "with the limits of each type:\n");
    for (const type_words& t : types) {
      const function_doc& dt = by_type[&t - types];
      std::printf(".SS %s\n", export_name(export_for(d.name, t).c_str()).c_str());
      for (const contract_case& c : dt.contract) {
        const auto r = contract_outcome(dt, c, t);
        std::printf(".TP\n%s\nreturns %s; %s\n", roff(c.argument).c_str(), roff(r.first).c_str(),
                    r.second == "0" ? "errno is left as it was" : ("errno = " + r.second).c_str());
      }
    }
  }
  std::printf(".SH ERRORS\n");
  // Each error with the arguments that report it, in each type.
  bool any = false;
  for (const char* error : {"EDOM", "ERANGE"}) {
    std::string lines;
    for (const type_words& t : types) {
      const function_doc& dt = by_type[&t - types];
      std::string cases;
      for (const contract_case& c : dt.contract)
        if (contract_outcome(dt, c, t).second == error)
          cases += (cases.empty() ? "" : "; ") + c.argument;
      if (!cases.empty())
        lines +=
            ".br\n" + roff(export_name(export_for(d.name, t).c_str()) + ": " + cases + ".") + "\n";
    }
    if (lines.empty()) continue;
    any = true;
    std::printf(".TP\n.B %s\n%s\n%s", error,
                std::string(error) == "EDOM"
                    ? "An argument outside the domain, or a pole:"
                    : "A result too large, too small, subnormal or not representable in the "
                      "result type:",
                lines.c_str());
  }
  if (!any) std::printf("None.\n");
  std::printf("%s", man_errno_note);
  std::printf(".SH SPECIAL INPUTS\nWith\n.I errno\ncleared before each call:\n");
  for (const type_words& t : types) {
    std::printf(".SS %s\n", export_name(export_for(d.name, t).c_str()).c_str());
    man_special_inputs(by_type[&t - types], t, true);
  }
  if (std::string(d.name) == "lgamma") {
    std::printf(".SH SIGN\nThe sign of Γ(x) that the _r functions store through\n.IR sign :\n");
    for (const type_words& t : types) {
      std::printf(".SS %s\n", export_name(export_for("lgamma_r", t).c_str()).c_str());
      man_sign_inputs(t);
    }
  }
  man_see_also(page.c_str());
}

void print_predicates_page() {
  man_header("vorna_math_tr1",
             "vorna::math::tr1::fpclassify, isfinite, isinf, isnan, isnormal, signbit \\- "
             "classification of a float, double or long double in C++");
  std::printf(".SH SYNOPSIS\n.nf\n.B #include <vorna/math_c99.h>\n.PP\n");
  for (const function_doc& d : docs(double_words))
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
  for (const function_doc& d : docs(double_words))
    if (is_predicate(d.name)) std::printf(".TP\n.B %s\n%s\n", d.name, roff(d.result).c_str());
  std::printf(
      ".SH RETURN VALUE\nThe values above, for every value of the three types: NaN, "
      "infinities and subnormals included.\n.SH ERRORS\nNone; errno is never written.\n");
  std::printf(".SH SPECIAL INPUTS\n");
  for (const type_words& t : types)
    for (const function_doc& d : docs(t))
      if (is_predicate(d.name)) {
        std::printf(".SS %s\n", export_name(export_for(d.name, t).c_str()).c_str());
        man_special_inputs(d, t, false);
      }
  man_see_also("vorna_math_tr1");
}

std::vector<std::string> man_pages() {
  std::vector<std::string> pages;
  for (const function_doc& d : docs(double_words))
    if (!is_predicate(d.name)) pages.push_back(std::string("vorna_") + d.name);
  pages.push_back("vorna_math_tr1");
  return pages;
}

bool print_man_page(const std::string& page) {
  if (page == "vorna_math_tr1") {
    print_predicates_page();
    return true;
  }
  const std::vector<function_doc> all[] = {docs(types[0]), docs(types[1]), docs(types[2])};
  for (std::size_t i = 0; i < all[0].size(); ++i)
    if (!is_predicate(all[0][i].name) && page == std::string("vorna_") + all[0][i].name) {
      const function_doc three[3] = {all[0][i], all[1][i], all[2][i]};
      print_function_page(three);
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
    for (const function_doc& d : docs(double_words)) documented = documented || d.name == name;
    if (!documented) die("no documentation for '" + std::string(r.name) + "'");
  }
  for (const function_doc& d : docs(double_words)) {
    row_of(d.name);
    for (const type_words& t : types) entry(export_for(d.name, t));
  }
  check_edges();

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
  if (argc == 3 && std::strcmp(argv[1], "edges") == 0) {
    for (const type_words& t : types)
      if (argv[2] == std::string(t.name)) {
        print_edges(t);
        return 0;
      }
    die(std::string("no type '") + argv[2] + "': float, double or 'long double'");
  }
  std::fprintf(stderr,
               "usage: make_reference reference [ACCURACY.md] | contract | man [PAGE] | edges "
               "TYPE\n");
  return 2;
}
