// A fresh process making its first calls of every export.
//
//   vorna_first_calls serial        the calls one after the other
//   vorna_first_calls threads N     N threads released together, each making
//                                   every call, each starting at a different
//                                   export; exits 1 if any two threads differ
//
// Prints the state of every guarded table as loaded ("loaded NAME 0|1"),
// then after the calls ("after NAME 0|1"), then one line per call: the
// export, its arguments, the result's bits and the errno it left (errno is
// 0 before each call).
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "invariants.hpp"
#include "probe_names.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace {

using vorna_reliability::args;
using vorna_reliability::exports;
using vorna_reliability::outcome;

constexpr std::size_t kEntries = sizeof exports / sizeof exports[0];

// Arguments that reach every table filled on first use (the tiny-argument
// constant and the five intervals of the double error function, asinh
// below 0.5 for the long double expm1 fit, the step from zero) and every
// interval of the load-filled ones, with the special values.
const double kArguments[] = {0.0,   -0.0,   1e-12,    3e-6,      0.01,  0.25, -0.3,  0.6,
                             0.75,  1.0,    1.25,     1.75,      2.25,  2.5,  3.5,   4.25,
                             5.25,  6.5,    10.0,     27.5,      170.5, -2.5, -20.5, 1e-310,
                             1e300, -1e300, HUGE_VAL, -HUGE_VAL, NAN};
const double kSecondArguments[] = {1.0, -1.0, 0.0, 1e-310, HUGE_VAL, NAN};

struct call {
  std::size_t entry;
  args a;
};

std::vector<call> all_calls() {
  std::vector<call> calls;
  for (std::size_t e = 0; e < kEntries; ++e)
    for (double x : kArguments) {
      if (exports[e].arity == 1) {
        calls.push_back({e, {x, 0.0, 0.0L}});
        continue;
      }
      for (double y : kSecondArguments) calls.push_back({e, {x, y, static_cast<long double>(y)}});
    }
  return calls;
}

// Each thread keeps the calls' order but starts at a different export, so
// that different tables are first reached at the same moment.
std::vector<outcome> run(const std::vector<call>& calls, std::size_t start_entry) {
  std::vector<outcome> out(calls.size());
  std::size_t first = 0;
  while (first < calls.size() && calls[first].entry < start_entry % kEntries) ++first;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::size_t i = (first + k) % calls.size();
    out[i] = vorna_reliability::probe(exports[calls[i].entry], calls[i].a, 0);
  }
  return out;
}

template <std::size_t N>
void print_list(const char* when, const char* const (&names)[N]) {
  for (const char* name : names)
    std::printf("%s %s %d\n", when, name, vorna::math::tools::table_probe::filled(name) ? 1 : 0);
}

void print_tables(const char* when) {
  print_list(when, vorna_probed::filled_at_load);
  print_list(when, vorna_probed::filled_on_first_use);
}

}  // namespace

int main(int argc, char** argv) {
  const bool threaded = argc == 3 && std::strcmp(argv[1], "threads") == 0;
  if (!threaded && !(argc == 2 && std::strcmp(argv[1], "serial") == 0)) {
    std::fprintf(stderr, "usage: %s serial | threads N\n", argv[0]);
    return 2;
  }
  // Nothing above has called the library: this is the state as loaded.
  print_tables("loaded");

  const std::vector<call> calls = all_calls();
  std::vector<outcome> results;
  if (!threaded) {
    results = run(calls, 0);
  } else {
    const int n = std::atoi(argv[2]);
    if (n < 2) return 2;
    std::vector<std::vector<outcome>> seen(static_cast<std::size_t>(n));
    std::atomic<int> waiting{n};
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
      threads.emplace_back([&, t] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
        }
        seen[static_cast<std::size_t>(t)] = run(calls, static_cast<std::size_t>(t));
      });
    for (std::thread& t : threads) t.join();
    for (int t = 1; t < n; ++t)
      for (std::size_t i = 0; i < calls.size(); ++i)
        if (seen[static_cast<std::size_t>(t)][i] != seen[0][i]) {
          const outcome& a = seen[0][i];
          const outcome& b = seen[static_cast<std::size_t>(t)][i];
          std::printf("threads 0 and %d differ at %s(%a, %a): %016llx errno %d, %016llx errno %d\n",
                      t, exports[calls[i].entry].name, calls[i].a.x, calls[i].a.y,
                      static_cast<unsigned long long>(a.bits), a.error,
                      static_cast<unsigned long long>(b.bits), b.error);
          return 1;
        }
    results = seen[0];
  }

  print_tables("after");
  for (std::size_t i = 0; i < calls.size(); ++i)
    std::printf("%s %a %a %016llx %d\n", exports[calls[i].entry].name, calls[i].a.x, calls[i].a.y,
                static_cast<unsigned long long>(results[i].bits), results[i].error);
  return 0;
}
