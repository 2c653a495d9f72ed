// The exported functions the benchmarks drive, each with the named input
// ranges of its catalogue row, chosen so that every branch of its kernel is
// timed on its own, and the platform function it is compared with.
#ifndef VORNA_MATH_BENCH_CASES_HPP
#define VORNA_MATH_BENCH_CASES_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "export_catalogue.hpp"
#include "export_list.hpp"

namespace vorna_bench {

// Signatures of the exports (and of their platform counterparts): the
// list's own (exports.def names them).
using signature = vorna::math::exports::signature;

using any_function = void (*)();

// How one argument of a range is drawn, and the ranges themselves: the
// export catalogue's (support/export_catalogue.hpp), where each export's
// row holds its ranges.
using draw = vorna::catalogue::draw;
using range = vorna::catalogue::range;

struct export_case {
  std::string name;    // the export without its prefix, e.g. "erf"
  std::string symbol;  // the library's symbol
  signature library_signature;
  any_function library;   // the library's function
  any_function platform;  // the platform function it is compared with
  signature platform_signature;
  std::string platform_name;
  std::vector<range> ranges;
  // A float or long double companion takes the ranges of its double export,
  // each draw rounded to its own type: the name of that export, or empty.
  std::string ranges_of;
};

// The cases of every export of the list of exports (libs/math/exports.def),
// each export once, in the order of the catalogue's rows.
const std::vector<export_case>& export_cases();

// The inputs of one range: `count` draws from a generator seeded by the
// export and range names, so every program and every run sees the same.
struct inputs {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<long double> y_long;
  // The same draws in the companions' types.
  std::vector<float> x_float, y_float;
  std::vector<long double> x_long;
};
constexpr std::size_t input_count = 1024;
// The seed of a generator named by a case and its range.
std::uint64_t name_seed(const std::string& a, const std::string& b);
inputs make_inputs(const export_case& e, const range& r);

// One pass of `f` (of signature `sig`) over the inputs, as throughput or
// as latency (see harness.hpp); the pass takes the opaque zero mask.
enum class mode;
std::function<std::uint64_t(std::uint64_t)> make_pass(any_function f, signature sig, mode m,
                                                      std::shared_ptr<const inputs> in);

// Calls `visit` for every range whose "export|range" matches `selected`,
// with the library's function and the range's inputs.
using case_visitor = std::function<void(const export_case&, const range&, any_function library,
                                        std::shared_ptr<const inputs>)>;
void for_each_selected_case(const std::regex& selected, const case_visitor& visit);

}  // namespace vorna_bench

#endif
