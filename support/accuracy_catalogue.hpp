// The transcendental exports as the accuracy tests and vorna-accuracy
// measure them: each row of the export catalogue (export_catalogue.hpp)
// that names a function the MPFR reference evaluates, with the calls of the
// export and of the platform's function of the same name, the working
// intervals derived from its regions (sampled uniformly) and its threshold
// points (whose neighbours are tested one by one).
#ifndef VORNA_TESTS_SUPPORT_ACCURACY_CATALOGUE_HPP
#define VORNA_TESTS_SUPPORT_ACCURACY_CATALOGUE_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "export_catalogue.hpp"
#include "mpfr_reference.hpp"

namespace vorna {
namespace testing {

// One input: x, and y for hypot.
struct input {
  double x = 0.0;
  double y = 0.0;
};

// A box of inputs sampled uniformly in value: [x_lo, x_hi] (and [y_lo, y_hi]
// for hypot), named after the method the kernel uses there.
using interval = catalogue::box;

using symmetry = catalogue::symmetry;

struct function_entry {
  function f;
  // The export's row of the catalogue.
  const catalogue::row* row;
  int arity;  // 1, or 2 for hypot
  double (*vorna1)(double);
  double (*libm1)(double);
  double (*vorna2)(double, double);
  double (*libm2)(double, double);
  // Inputs at which the export reports a domain or pole error and returns
  // its fixed fallback: the value there is the error contract's, not the
  // function's, and the error-contract tests own them.
  bool (*reported_error)(long double x);
  // The regions' boxes and the row's own.
  std::vector<interval> intervals;
  // Points where the kernel switches method (or a result crosses a range
  // boundary); inputs within a few ulps of each are tested, for hypot as
  // (x, y) pairs.
  std::vector<input> thresholds;
  symmetry sym;
  // The whole domain, for bit-pattern sampling: x is drawn uniformly over all
  // 2^64 patterns and kept when it lies in [lo, hi] (NaNs always kept).
  double domain_lo, domain_hi;
};

// Every transcendental export, in the order of the enumeration.
const std::vector<function_entry>& catalogue();
// The entry of f.
const function_entry* find(function f);
// f by its name ("erf"), or false.
bool function_by_name(const std::string& s, function& f);

// The export and the platform's function at one input.
double call_vorna(const function_entry& e, const input& in);
double call_libm(const function_entry& e, const input& in);

// Samplers, deterministic for a given engine state.
double uniform_bits(std::mt19937_64& rng);  // any of the 2^64 patterns
input sample_domain(const function_entry& e, std::mt19937_64& rng);
input sample_interval(const function_entry& e, const interval& iv, std::mt19937_64& rng);
// The inputs within `k` ulps either side of every threshold, and a few
// further out at 2^j ulps, in the domain and not reported errors.
std::vector<input> threshold_neighbours(const function_entry& e, int k = 4);

// The error in ulps (ulps() of the reference) of the export, or of the
// platform's function when `libm` is set, at each input; computed on
// `threads` threads (0: every core).
std::vector<double> measure(const function_entry& e, const std::vector<input>& inputs, bool libm,
                            unsigned threads = 0);
// Runs body(i) for i in [0, n) on `threads` threads (0: every core), each
// index once; `progress`, when given, is called now and then from one
// thread with the count done.
void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& body,
                  const std::function<void(std::size_t)>& progress = nullptr);

// The hard-to-round inputs of f from the folder named by the environment
// variable VORNA_HARDCASES_DIR, else `default_dir`; both signs where f is odd
// or even, and for hypot both orders and signs. `found` tells whether the
// folder and f's file exist (some functions have no file).
std::vector<input> hard_cases(const function_entry& e, const std::string& default_dir, bool& found);
// The folder used, after the environment variable.
std::string hard_case_dir(const std::string& default_dir);

}  // namespace testing
}  // namespace vorna

#endif
