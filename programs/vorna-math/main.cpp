// vorna-math: call the library's functions from the command line.
//
//   vorna-math                            a table of every function on telling arguments
//   vorna-math FUNCTION X [Y]             one call: result, its hex form, and errno
//   vorna-math --compare FUNCTION X [Y]   the call here and in the platform's libm
//   vorna-math --compare                  the same for calls read from standard input
//   vorna-math --samples                  the table's calls, one a line
//   vorna-math --help | --version
//
// Options are read with getopt_long, up to the first word that is not one
// (the function's name), so that negative arguments need no "--".
#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "format.hpp"
#include "functions.hpp"
#include "libm_counterparts.hpp"
#include "vorna/math_c99.h"
#ifdef VORNA_MATH_WITH_MPFR
#include "mpfr_reference.hpp"
#endif

namespace {

using vorna_math_tool::arguments;
using vorna_math_tool::call_type;
using vorna_math_tool::call_with_errno;
using vorna_math_tool::errno_name;
using vorna_math_tool::find_function;
using vorna_math_tool::function_entry;
using vorna_math_tool::parse_arguments;
using vorna_math_tool::result;
using vorna_math_tool::value_text;

// The exit status of a usage error: unknown option or function, wrong number
// of arguments, or an argument that is not a number.
constexpr int usage_error = 2;

// A real value with its exact hex form, in its own type.
std::string format_result(const result& r) {
  if (r.kind != result::real) return value_text(r);
  char buf[48];
  if (r.type == result::long_double_type)
    std::snprintf(buf, sizeof buf, "  (%La)", r.full_value);
  else
    std::snprintf(buf, sizeof buf, "  (%a)", r.real_value);
  return value_text(r) + buf;
}

// Maps a double onto a signed integer scale on which adjacent doubles are
// adjacent integers: the bit pattern for non-negative values, its mirror
// image for negative ones. +0 and -0 both map to 0, the infinities to one
// step beyond the largest finite values.
long long ordinal(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const long long magnitude = static_cast<long long>(bits & 0x7fffffffffffffffULL);
  return (bits >> 63) ? -magnitude : magnitude;
}

// How far this library's result lies from the platform's: in ULPs (the
// number of doubles between them, signed, positive when this library's is
// the larger), as an integer difference for integer results, and as equal
// or not for predicates.
std::string difference(const result& ours, const result& theirs) {
  if (ours.kind == result::real) {
    const double a = ours.real_value, b = theirs.real_value;
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? "0" : "nan";
    if (a == 0 && b == 0 && std::signbit(a) != std::signbit(b)) return "0 (sign of zero)";
    const long long d = ordinal(a) - ordinal(b);  // both within +-2^63 - 2^52: no overflow
    return d > 0 ? "+" + std::to_string(d) : std::to_string(d);
  }
  if (ours.kind == result::integer) {
    // Integer results can be up to 2^64 - 1 apart (LLONG_MAX against
    // LLONG_MIN), more than a long long holds. A difference that fits is
    // shown as it is; a larger one as 2^64 - k, so that it cannot be taken
    // for an unsigned integer that wrapped around.
    const long long a = ours.integer_value, b = theirs.integer_value;
    const bool up = a >= b;
    const unsigned long long d =
        up ? static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b)
           : static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a);
    const char* sign = d == 0 ? "" : up ? "+" : "-";
    if (d <= 0x7fffffffffffffffULL) return sign + std::to_string(d);
    return std::string(sign) + "(2^64 - " + std::to_string(0 - d) + ")";
  }
  return ours.integer_value == theirs.integer_value ? "0" : "differs";
}

// A parsed call: the function and its arguments, with the text shown for it.
struct call_request {
  const function_entry* function = nullptr;
  arguments args;
  std::string text;  // "erf(0.5)"
};

// Reads FUNCTION X [Y] from words; on failure says why in error. A number
// that overflowed or underflowed on reading adds a note to `notes`.
bool parse_call(const std::vector<std::string>& words, call_request& call, std::string& error,
                std::vector<std::string>* notes = nullptr) {
  if (words.empty()) {
    error = "no function given";
    return false;
  }
  call.function = find_function(words[0]);
  if (!call.function) {
    error = "unknown function '" + words[0] + "' (vorna-math --help lists them)";
    return false;
  }
  const function_entry& f = *call.function;
  const int given = static_cast<int>(words.size()) - 1;
  if (given != f.arity) {
    error = std::string(f.name) + " takes " + std::to_string(f.arity) + " argument" +
            (f.arity == 1 ? "" : "s") + ", got " + std::to_string(given);
    return false;
  }
  if (!parse_arguments(f, words.data() + 1, call.args, error, notes)) return false;
  call.text = words[0] + "(" + words[1] + (f.arity == 2 ? ", " + words[2] : "") + ")";
  return true;
}

// One row of a function's samples as the words of a call.
std::vector<std::string> sample_words(const function_entry& f, const char* const* row) {
  std::vector<std::string> words{f.name};
  words.insert(words.end(), row, row + f.arity);
  return words;
}

void print_table() {
  std::printf("%-34s %-48s %s\n", "call", "result", "errno");
  for (const function_entry* f = vorna_math_tool::functions(); f->name; ++f) {
    for (const char* const* row = f->samples; *row; row += f->arity) {
      call_request call;
      std::string error;
      if (!parse_call(sample_words(*f, row), call, error)) continue;
      int e = 0;
      const result r = call_with_errno(f->call, call.args, e);
      std::printf("%-34s %-48s %s\n", call.text.c_str(), format_result(r).c_str(), errno_name(e));
    }
  }
}

// The table's calls in the form --compare reads: "erf 0.5".
void print_samples() {
  for (const function_entry* f = vorna_math_tool::functions(); f->name; ++f) {
    for (const char* const* row = f->samples; *row; row += f->arity) {
      std::string line;
      for (const std::string& word : sample_words(*f, row))
        line += (line.empty() ? "" : " ") + word;
      std::printf("%s\n", line.c_str());
    }
  }
}

// A difference worth a mark: the same result with another errno.
const char* const errno_only = "errno only";

// --format tsv: one line a call, the cells apart by tabs, always the same
// nine columns (those this build cannot fill hold "-"):
//   call vorna_math errno libm libm_errno correctly_rounded vorna_err libm_err ulps
bool tsv = false;
const char* const tsv_format = "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n";

#ifdef VORNA_MATH_WITH_MPFR
// With MPFR, the correctly rounded value and the error of both results in
// ulps of it, for the functions that round a real value.
const char* const compare_format = "%-34s %-24s %-7s %-24s %-7s %-24s %-9s %-9s %s\n";

bool reference_function(const char* name, vorna::testing::function& f) {
  using vorna::testing::function;
  for (function g : {function::acosh, function::asinh, function::atanh, function::cbrt,
                     function::erf, function::erfc, function::expm1, function::log1p,
                     function::hypot, function::tgamma, function::lgamma})
    if (std::strcmp(vorna::testing::name(g), name) == 0) {
      f = g;
      return true;
    }
  return false;
}

std::string error_text(double ulps) {
  if (std::isinf(ulps)) return "inf";
  if (ulps == 0) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", ulps);
  return buf;
}

void print_compare_header() {
  if (tsv) {
    std::printf(tsv_format, "call", "vorna_math", "errno", "libm", "libm_errno",
                "correctly_rounded", "vorna_err", "libm_err", "ulps");
    return;
  }
  std::printf(compare_format, "call", "vorna_math", "errno", "libm", "errno", "correctly_rounded",
              "vorna_err", "libm_err", "ulps");
}
#else
const char* const compare_format = "%-34s %-24s %-7s %-24s %-7s %s\n";

void print_compare_header() {
  if (tsv) {
    std::printf(tsv_format, "call", "vorna_math", "errno", "libm", "libm_errno",
                "correctly_rounded", "vorna_err", "libm_err", "ulps");
    return;
  }
  std::printf(compare_format, "call", "vorna_math", "errno", "libm", "errno", "ulps");
}
#endif

void print_compare(const call_request& call) {
  int ours_errno = 0;
  const result ours = call_with_errno(call.function->call, call.args, ours_errno);
  const call_type platform = vorna_math_tool::platform_function(call.function->name);
  result theirs;
  int theirs_errno = 0;
  std::string apart = "";
  if (platform) {
    theirs = call_with_errno(platform, call.args, theirs_errno);
    apart = difference(ours, theirs);
    if (apart == "0" && ours_errno != theirs_errno) apart = errno_only;
  }
  const std::string theirs_text = platform ? value_text(theirs) : "(none)";
  const char* theirs_errno_text = platform ? errno_name(theirs_errno) : "";
#ifdef VORNA_MATH_WITH_MPFR
  std::string exact = "-", ours_err = "-", theirs_err = "-";
  vorna::testing::function f;
  if (reference_function(call.function->name, f)) {
    const double x = call.args.x, y = call.args.y;
    // The exact value of a NaN argument is NaN, with no sign to speak of.
    const double cr = vorna::testing::correctly_rounded(f, x, y);
    exact = std::isnan(cr) ? "nan" : vorna_math_tool::shortest_decimal(cr);
    ours_err = error_text(vorna::testing::ulps(f, ours.real_value, x, y));
    if (platform) theirs_err = error_text(vorna::testing::ulps(f, theirs.real_value, x, y));
  }
  std::printf(tsv ? tsv_format : compare_format, call.text.c_str(), value_text(ours).c_str(),
              errno_name(ours_errno), theirs_text.c_str(), theirs_errno_text, exact.c_str(),
              ours_err.c_str(), theirs_err.c_str(), apart.c_str());
#else
  if (tsv)
    std::printf(tsv_format, call.text.c_str(), value_text(ours).c_str(), errno_name(ours_errno),
                theirs_text.c_str(), theirs_errno_text, "-", "-", "-", apart.c_str());
  else
    std::printf(compare_format, call.text.c_str(), value_text(ours).c_str(), errno_name(ours_errno),
                theirs_text.c_str(), theirs_errno_text, apart.c_str());
#endif
}

// Splits a line of standard input into words: "erf 0.5" (words apart by
// white space or commas) or "hypot(3, 4)" (the name, then the arguments in
// one pair of parentheses, apart by commas); white space may surround any
// word. Unbalanced parentheses, or text after the closing one, are errors.
bool split_call(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  int open = 0, closed = 0;
  for (const char c : line + " ") {
    if (c == '(' || c == ')') {
      const bool misplaced =
          c == '(' ? open > 0 || words.size() + !word.empty() != 1 : open == 0 || closed > 0;
      if (misplaced) {
        error = std::string("misplaced '") + c + "' in '" + line + "'";
        return false;
      }
      (c == '(' ? open : closed) = 1;
    } else if (!(c == ' ' || c == '\t' || c == '\r' || c == ',')) {
      if (closed) {
        error = "text after ')' in '" + line + "'";
        return false;
      }
      word += c;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  if (open && !closed) {
    error = "no ')' closes the '(' in '" + line + "'";
    return false;
  }
  return true;
}

// Each note on standard error, as a warning: the call is still made.
void warn(const std::vector<std::string>& notes, const std::string& where = "") {
  if (notes.empty()) return;
  std::fflush(stdout);
  for (const std::string& n : notes)
    std::fprintf(stderr, "vorna-math: %swarning: %s\n", where.c_str(), n.c_str());
  std::fflush(stderr);
}

// One call a line; blank lines and lines starting with # are skipped. A line
// that does not read is reported on stderr and the others still run; the
// exit status then says that one failed.
int compare_stdin() {
  print_compare_header();
  std::string line;
  int status = 0;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words, notes;
    call_request call;
    std::string error;
    if (!split_call(line, words, error) || !parse_call(words, call, error, &notes)) {
      std::fflush(stdout);
      std::fprintf(stderr, "vorna-math: line %d: %s\n", number, error.c_str());
      status = usage_error;
      continue;
    }
    warn(notes, "line " + std::to_string(number) + ": ");
    print_compare(call);
  }
  return status;
}

void print_help() {
  std::printf(
      "usage: vorna-math                             table of every function on telling arguments\n"
      "       vorna-math FUNCTION X [Y]              one call: result, its hex form, errno\n"
      "       vorna-math --compare FUNCTION X [Y]    the call here and in the platform's libm\n"
      "       vorna-math --compare                   the same for calls read from standard input,\n"
      "                                              one a line: 'erf 0.5' or 'erf(0.5)'\n"
      "       vorna-math --samples                   the table's calls, one a line\n"
      "       vorna-math --help | --version\n"
      "\n"
      "Options (before the function's name; -- ends them):\n"
      "  --compare          compare with the platform's libm, as above\n"
      "  --format=FORMAT    --compare's output: text (aligned columns, the default) or\n"
      "                     tsv: a header line, then one line a call with nine cells\n"
      "                     apart by tabs: call vorna_math errno libm libm_errno\n"
      "                     correctly_rounded vorna_err libm_err ulps (\"-\" where this\n"
      "                     build has no MPFR)\n"
      "  --samples          print the table's calls\n"
      "  -h, --help         print this help\n"
      "  --version          print the program's and the library's version\n"
      "\n"
      "Numbers are decimals, hex floats (0x1p-1074), inf, -inf or nan; a decimal beyond\n"
      "the range of double becomes an infinity or a zero, with a warning. errno is\n"
      "cleared before each call and shown after it: 0, EDOM or ERANGE. --compare shows\n"
      "both results and the difference in ULPs (doubles between them; + when this\n"
      "library's is larger), an integer difference for lround and llround, or\n"
      "'differs'; 'errno only' when the results are the same and errno is not.\n"
#ifdef VORNA_MATH_WITH_MPFR
      "This build also shows the correctly rounded value (MPFR) and the error of\n"
      "both results in ULPs of it, for the functions that round a real value.\n"
#endif
      "\n"
      "Functions:");
  int column = 10;
  for (const function_entry* f = vorna_math_tool::functions(); f->name; ++f) {
    const int width = static_cast<int>(std::strlen(f->name)) + 1;
    if (column + width > 78) {
      std::printf("\n ");
      column = 1;
    }
    std::printf(" %s", f->name);
    column += width;
  }
  std::printf(
      "\n\nExit status: 0; 2 for a usage error (unknown function, wrong number of\n"
      "arguments, not a number, unbalanced parentheses), also when one line of\n"
      "standard input has one; 1 when the output cannot be written.\n");
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vorna-math: %s\n", message.c_str());
  return usage_error;
}

// Everything written reached its file: a full disk or a closed pipe is an
// error (exit 1), not a silent loss of the output.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vorna-math: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

int run(int argc, char** argv) {
  enum { opt_help = 'h', opt_version = 256, opt_samples, opt_compare, opt_format };
  static const option options[] = {{"help", no_argument, nullptr, opt_help},
                                   {"version", no_argument, nullptr, opt_version},
                                   {"samples", no_argument, nullptr, opt_samples},
                                   {"compare", no_argument, nullptr, opt_compare},
                                   {"format", required_argument, nullptr, opt_format},
                                   {nullptr, 0, nullptr, 0}};
  bool help = false, version = false, samples = false, compare = false;
  opterr = 0;
  // "+": options end at the first word that is not one, the function's name,
  // so that "cbrt -27" reads -27 as an argument.
  for (int c; (c = getopt_long(argc, argv, "+h", options, nullptr)) != -1;) {
    switch (c) {
      case opt_help:
        help = true;
        break;
      case opt_version:
        version = true;
        break;
      case opt_samples:
        samples = true;
        break;
      case opt_compare:
        compare = true;
        break;
      case opt_format:
        if (std::strcmp(optarg, "tsv") == 0)
          tsv = true;
        else if (std::strcmp(optarg, "text") != 0)
          return fail(std::string("unknown --format '") + optarg + "' (text or tsv)");
        break;
      default:
        // An unknown option, a missing value, or a number (a negative one)
        // where the function's name belongs.
        if (optopt > 0 && optopt < 256)
          return fail(std::string("unknown option '-") + static_cast<char>(optopt) +
                      "' (try --help)");
        return fail(std::string(optopt ? "missing value for '" : "unknown option '") +
                    argv[optind - 1] + "' (try --help)");
    }
  }
  std::vector<std::string> words(argv + optind, argv + argc);
  if (help + version + samples + compare > 1)
    return fail("give one of --help, --version, --samples, --compare");
  if (help || version || samples) {
    if (!words.empty())
      return fail(std::string(help      ? "--help"
                              : version ? "--version"
                                        : "--samples") +
                  " takes no arguments");
    if (help) print_help();
    if (version)
      std::printf("vorna-math %s\nlibvorna_math_c99 %s (built with %s)\n",
                  VORNA_MATH_C99_VERSION_STRING, vorna_math_version(),
                  VORNA_MATH_C99_VERSION_STRING);
    if (samples) print_samples();
    return 0;
  }
  if (tsv && !compare) return fail("--format applies to --compare");
  if (words.empty()) {
    if (compare) return compare_stdin();
    print_table();
    return 0;
  }
  // The words are read as one line of standard input would be, so that
  // 'hypot(3, 4)' reads here too, with the same rules for parentheses.
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  call_request call;
  std::string error;
  std::vector<std::string> notes;
  if (!split_call(line, words, error) || !parse_call(words, call, error, &notes))
    return fail(error);
  warn(notes);
  if (compare) {
    print_compare_header();
    print_compare(call);
    return 0;
  }
  int e = 0;
  const result r = call_with_errno(call.function->call, call.args, e);
  std::printf("%s  errno=%s\n", format_result(r).c_str(), errno_name(e));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return finish(run(argc, argv)); }
