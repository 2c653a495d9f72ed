// vorna-routine-values: the result bits of the library's own elementary
// routines on a fixed set of arguments, and the differences between two such
// records, judged against MPFR.
//
//   vorna-routine-values write FILE [--samples N] [--seed S]
//   vorna-routine-values compare FILE_A FILE_B [--examples K] [--labels A,B]
//
// write: for each routine, N arguments (default 200000) drawn with seed S
// (default 1) from the sets the accuracy report uses (routine_arguments.hpp:
// the kernels' ranges and the whole domain), and the result of each, as its
// 80-bit pattern, into FILE. exp_extended takes exp's arguments with a tail
// below half an ulp of each; log_extended takes log's and records both
// parts. A routine the headers compiled in do not have is recorded as absent,
// so that the program built against an older tree (scripts/compare_routines.sh
// builds it against any revision's headers) records what that tree has.
//
// compare: the two files must come from the same N and S. For each routine,
// how many results differ in any bit, the largest error in ulps against MPFR
// of each side over the differing arguments, and the first K of them
// (default 5) with both results and their errors.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mpfr_reference.hpp"
#include "routine_arguments.hpp"

#if __has_include("vorna/math/elementary/exp.hpp")
#include "vorna/math/elementary/exp.hpp"
#define VORNA_VALUES_HAVE_EXP 1
#endif
#if __has_include("vorna/math/elementary/log.hpp")
#include "vorna/math/elementary/log.hpp"
#define VORNA_VALUES_HAVE_LOG 1
#endif
// ln(1 + x) in long double and in double have files of their own since
// the logarithm's routines were split; before, log.hpp held them.
#if __has_include("vorna/math/elementary/log1p.hpp")
#include "vorna/math/elementary/log1p.hpp"
#endif
#if __has_include("vorna/math/elementary/log1p_double.hpp")
#include "vorna/math/elementary/log1p_double.hpp"
#endif
#if __has_include("vorna/math/elementary/log_extended.hpp")
#include "vorna/math/elementary/log_extended.hpp"
#endif
#if __has_include("vorna/math/elementary/pow.hpp")
#include "vorna/math/elementary/pow.hpp"
#define VORNA_VALUES_HAVE_POW 1
#endif
#if __has_include("vorna/math/elementary/sin.hpp")
#include "vorna/math/elementary/sin.hpp"
#define VORNA_VALUES_HAVE_SIN 1
#endif

namespace {

using vorna::testing::routine;
using vorna::testing::routine_argument;

// Both parts of a result; lo is 0 except for log_extended.
struct result {
  long double hi = 0, lo = 0;
};
using compute_function = result (*)(const routine_argument&);

#if defined(VORNA_VALUES_HAVE_EXP) || defined(VORNA_VALUES_HAVE_LOG) || \
    defined(VORNA_VALUES_HAVE_SIN) || defined(VORNA_VALUES_HAVE_POW)
namespace el = vorna::math::elementary;
#endif

// The routines, each behind a function of its own as a kernel calls it;
// VORNA_VALUES_WITH_header(f) is f where the header is there, null where not.
#ifdef VORNA_VALUES_HAVE_EXP
#define VORNA_VALUES_WITH_EXP(f) f
__attribute__((noinline)) result exp_of(const routine_argument& a) { return {el::exp(a.x), 0}; }
__attribute__((noinline)) result exp_extended_of(const routine_argument& a) {
  return {el::exp_extended(a.x, a.y), 0};
}
__attribute__((noinline)) result expm1_of(const routine_argument& a) { return {el::expm1(a.x), 0}; }
#else
#define VORNA_VALUES_WITH_EXP(f) nullptr
#endif
#ifdef VORNA_VALUES_HAVE_LOG
#define VORNA_VALUES_WITH_LOG(f) f
__attribute__((noinline)) result log_of(const routine_argument& a) { return {el::log(a.x), 0}; }
__attribute__((noinline)) result log_extended_of(const routine_argument& a) {
  const el::extended v = el::log_extended(a.x);
  return {v.hi, v.lo};
}
__attribute__((noinline)) result log1p_of(const routine_argument& a) { return {el::log1p(a.x), 0}; }
__attribute__((noinline)) result log1p_of_double_of(const routine_argument& a) {
  return {el::log1p(static_cast<double>(a.x)), 0};
}
#else
#define VORNA_VALUES_WITH_LOG(f) nullptr
#endif
#ifdef VORNA_VALUES_HAVE_SIN
#define VORNA_VALUES_WITH_SIN(f) f
__attribute__((noinline)) result sin_of(const routine_argument& a) { return {el::sin(a.x), 0}; }
#else
#define VORNA_VALUES_WITH_SIN(f) nullptr
#endif
#ifdef VORNA_VALUES_HAVE_POW
#define VORNA_VALUES_WITH_POW(f) f
__attribute__((noinline)) result pow_of(const routine_argument& a) {
  return {el::pow(a.x, a.y), 0};
}
#else
#define VORNA_VALUES_WITH_POW(f) nullptr
#endif

// A tail for exp_extended: t 2^(e-64) for the exponent e of x, t in
// [-1, 1) from a hash of x's bits, so |tail| < ulp(x)/2 as the exact
// product y ln x hands it on in pow.
long double tail_for(long double x) {
  std::uint64_t h;
  std::memcpy(&h, &x, sizeof h);
  h ^= h >> 31;
  h *= 0x9e3779b97f4a7c15ULL;
  h ^= h >> 29;
  const long double t = static_cast<long double>(h >> 11) * 0x1p-52L - 1;
  return x == 0 || !std::isfinite(x) ? 0 : std::ldexp(t, std::ilogb(x) - 64);
}

// One recorded routine: its arguments are those of an entry of
// routine_argument_sets(), with exp_extended's tails added.
struct values_routine {
  const char* name;
  routine f;                 // the reference MPFR evaluates
  routine arguments;         // the entry whose sets give the arguments
  compute_function compute;  // null where the headers do not have it
};

std::vector<values_routine> values_routines() {
  return {
      {"exp", routine::exp, routine::exp, VORNA_VALUES_WITH_EXP(exp_of)},
      {"exp_extended", routine::exp_of_sum, routine::exp, VORNA_VALUES_WITH_EXP(exp_extended_of)},
      {"expm1", routine::expm1, routine::expm1, VORNA_VALUES_WITH_EXP(expm1_of)},
      {"log", routine::log, routine::log, VORNA_VALUES_WITH_LOG(log_of)},
      {"log_extended", routine::log_extended, routine::log, VORNA_VALUES_WITH_LOG(log_extended_of)},
      {"log1p", routine::log1p, routine::log1p, VORNA_VALUES_WITH_LOG(log1p_of)},
      {"log1p (double)", routine::log1p_of_double, routine::log1p_of_double,
       VORNA_VALUES_WITH_LOG(log1p_of_double_of)},
      {"sin", routine::sin, routine::sin, VORNA_VALUES_WITH_SIN(sin_of)},
      {"pow", routine::pow, routine::pow, VORNA_VALUES_WITH_POW(pow_of)},
  };
}

// The arguments of one routine: `samples` shared among its entry's sets.
std::vector<routine_argument> arguments_of(const values_routine& r, std::size_t samples,
                                           std::uint64_t seed) {
  const auto& entries = vorna::testing::routine_argument_sets();
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].f != r.arguments) continue;
    std::vector<routine_argument> all;
    for (std::size_t s = 0; s < entries[k].sets.size(); ++s) {
      const auto part = vorna::testing::draw_arguments(
          k, s, vorna::testing::share_of_set(samples, entries[k].sets.size(), s), seed);
      all.insert(all.end(), part.begin(), part.end());
    }
    if (r.f == routine::exp_of_sum)
      for (routine_argument& a : all) a.y = tail_for(a.x);
    return all;
  }
  throw std::logic_error("no argument sets for " + std::string(r.name));
}

// The file: a header line, then per routine a line "count name" (count 0
// where absent) and count records of the two 10-byte patterns.
constexpr std::size_t pattern_bytes = 10;
const char* const format_line = "vorna-routine-values 1";

struct record {
  std::size_t samples = 0;
  std::uint64_t seed = 0;
  std::vector<std::string> names;
  std::vector<std::vector<unsigned char>> bits;  // per routine; empty where absent
  std::vector<bool> present;
};

int write_values(const std::string& path, std::size_t samples, std::uint64_t seed) {
  std::ofstream out(path, std::ios::binary);
  out << format_line << ' ' << samples << ' ' << seed << '\n';
  for (const values_routine& r : values_routines()) {
    if (!r.compute) {
      out << 0 << ' ' << r.name << '\n';
      continue;
    }
    const std::vector<routine_argument> in = arguments_of(r, samples, seed);
    out << in.size() << ' ' << r.name << '\n';
    std::vector<unsigned char> bytes(in.size() * 2 * pattern_bytes);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const result v = r.compute(in[i]);
      std::memcpy(&bytes[2 * pattern_bytes * i], &v.hi, pattern_bytes);
      std::memcpy(&bytes[2 * pattern_bytes * i + pattern_bytes], &v.lo, pattern_bytes);
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  if (!out) {
    std::cerr << "vorna-routine-values: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}

record read_values(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line.rfind(format_line, 0) != 0)
    throw std::runtime_error(path + " is not a record of vorna-routine-values");
  record rec;
  std::istringstream(line.substr(std::strlen(format_line))) >> rec.samples >> rec.seed;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::size_t count = 0;
    fields >> count;
    std::string name;
    std::getline(fields >> std::ws, name);
    std::vector<unsigned char> bytes(count * 2 * pattern_bytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error(path + ": the values of " + name + " are cut short");
    rec.names.push_back(name);
    rec.present.push_back(count != 0);
    rec.bits.push_back(std::move(bytes));
  }
  return rec;
}

result result_at(const std::vector<unsigned char>& bits, std::size_t i) {
  result v;
  std::memcpy(&v.hi, &bits[2 * pattern_bytes * i], pattern_bytes);
  std::memcpy(&v.lo, &bits[2 * pattern_bytes * i + pattern_bytes], pattern_bytes);
  return v;
}

// The error of a result against MPFR, in ulps of the routine's format.
double error_of(const values_routine& r, const routine_argument& a, const result& v) {
  using namespace vorna::testing;
  switch (r.f) {
    case routine::log1p_of_double:
      return ulps(function::log1p, static_cast<double>(v.hi), static_cast<double>(a.x));
    case routine::log_extended:
      return ulps_long_of_sum(r.f, v.hi, v.lo, a.x);
    default:
      return ulps_long(r.f, v.hi, a.x, a.y);
  }
}

std::string bits_text(long double v) {
  unsigned char b[pattern_bytes];
  std::memcpy(b, &v, pattern_bytes);
  char s[2 * pattern_bytes + 2];
  std::snprintf(s, sizeof s, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", b[9], b[8], b[7], b[6],
                b[5], b[4], b[3], b[2], b[1], b[0]);
  return s;
}

std::string value_text(const values_routine& r, const result& v) {
  char s[160];
  if (r.f == routine::log1p_of_double)
    std::snprintf(s, sizeof s, "%a", static_cast<double>(v.hi));
  else if (r.f == routine::log_extended)
    std::snprintf(s, sizeof s, "%La + %La (%s %s)", v.hi, v.lo, bits_text(v.hi).c_str(),
                  bits_text(v.lo).c_str());
  else
    std::snprintf(s, sizeof s, "%La (%s)", v.hi, bits_text(v.hi).c_str());
  return s;
}

int compare_values(const std::string& path_a, const std::string& path_b, std::size_t examples,
                   const std::string& label_a, const std::string& label_b) {
  const record a = read_values(path_a), b = read_values(path_b);
  if (a.samples != b.samples || a.seed != b.seed) {
    std::cerr << "vorna-routine-values: the records come from other arguments (samples "
              << a.samples << " and " << b.samples << ", seeds " << a.seed << " and " << b.seed
              << ")\n";
    return 1;
  }
  std::printf(
      "%zu arguments per routine, seed %llu; errors in ulps against MPFR (of a 53-bit "
      "significand for the double log1p, of 64 bits otherwise)\n\n",
      a.samples, static_cast<unsigned long long>(a.seed));
  int status = 0;
  for (const values_routine& r : values_routines()) {
    std::size_t ia = 0, ib = 0;
    while (ia < a.names.size() && a.names[ia] != r.name) ++ia;
    while (ib < b.names.size() && b.names[ib] != r.name) ++ib;
    const bool in_a = ia < a.names.size() && a.present[ia];
    const bool in_b = ib < b.names.size() && b.present[ib];
    if (!in_a || !in_b) {
      std::printf("%-15s not compared: absent in %s\n", r.name,
                  !in_a && !in_b ? "both"
                  : !in_a        ? label_a.c_str()
                                 : label_b.c_str());
      continue;
    }
    const std::vector<routine_argument> in = arguments_of(r, a.samples, a.seed);
    if (a.bits[ia].size() != in.size() * 2 * pattern_bytes ||
        b.bits[ib].size() != a.bits[ia].size()) {
      std::printf("%-15s not compared: the records hold another number of results\n", r.name);
      status = 1;
      continue;
    }
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < in.size(); ++i)
      if (std::memcmp(&a.bits[ia][2 * pattern_bytes * i], &b.bits[ib][2 * pattern_bytes * i],
                      2 * pattern_bytes) != 0)
        differ.push_back(i);
    double max_a = 0, max_b = 0;
    std::vector<double> err_a(differ.size()), err_b(differ.size());
    for (std::size_t d = 0; d < differ.size(); ++d) {
      const std::size_t i = differ[d];
      err_a[d] = error_of(r, in[i], result_at(a.bits[ia], i));
      err_b[d] = error_of(r, in[i], result_at(b.bits[ib], i));
      max_a = std::max(max_a, err_a[d]);
      max_b = std::max(max_b, err_b[d]);
    }
    if (differ.empty()) {
      std::printf("%-15s %zu of %zu results differ\n", r.name, differ.size(), in.size());
      continue;
    }
    std::printf("%-15s %zu of %zu results differ; largest error on those: %s %.6g, %s %.6g ulp\n",
                r.name, differ.size(), in.size(), label_a.c_str(), max_a, label_b.c_str(), max_b);
    for (std::size_t d = 0; d < differ.size() && d < examples; ++d) {
      const std::size_t i = differ[d];
      char x[96];
      if (r.f == routine::pow || r.f == routine::exp_of_sum)
        std::snprintf(x, sizeof x, "%La, %La", in[i].x, in[i].y);
      else
        std::snprintf(x, sizeof x, "%La", in[i].x);
      std::printf("    (%s): %s %s, %.6g ulp; %s %s, %.6g ulp\n", x, label_a.c_str(),
                  value_text(r, result_at(a.bits[ia], i)).c_str(), err_a[d], label_b.c_str(),
                  value_text(r, result_at(b.bits[ib], i)).c_str(), err_b[d]);
    }
  }
  return status;
}

int usage() {
  std::cerr << "usage: vorna-routine-values write FILE [--samples N] [--seed S]\n"
               "       vorna-routine-values compare FILE_A FILE_B [--examples K] [--labels A,B]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  std::vector<std::string> files;
  std::size_t samples = 200000, examples = 5;
  std::uint64_t seed = 1;
  std::string label_a = "A", label_b = "B";
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      const bool has_value = i + 1 < argc;
      if (arg == "--samples" && has_value)
        samples = std::stoull(argv[++i]);
      else if (arg == "--seed" && has_value)
        seed = std::stoull(argv[++i]);
      else if (arg == "--examples" && has_value)
        examples = std::stoull(argv[++i]);
      else if (arg == "--labels" && has_value) {
        const std::string l = argv[++i];
        const std::size_t comma = l.find(',');
        if (comma == std::string::npos) return usage();
        label_a = l.substr(0, comma);
        label_b = l.substr(comma + 1);
      } else if (arg.rfind("--", 0) == 0) {
        return usage();
      } else {
        files.push_back(arg);
      }
    }
    if (command == "write" && files.size() == 1 && samples > 0)
      return write_values(files[0], samples, seed);
    if (command == "compare" && files.size() == 2)
      return compare_values(files[0], files[1], examples, label_a, label_b);
  } catch (const std::exception& e) {
    std::cerr << "vorna-routine-values: " << e.what() << '\n';
    return 1;
  }
  return usage();
}
