// vorna_bench_trace: which platform math routines each export calls on
// each of its input ranges, how often, and what those calls cost.
//
// For every export and range it records the library's calls to the
// platform routines (see trace.hpp), replays them against the platform
// routines directly and against the library's own routine of the same name
// where the default build calls that one, as throughput and as latency,
// and writes per export and range the calls per input and their time per
// input to the file named by --share-out=FILE (read by vorna_bench
// --share=FILE), and prints both as Markdown tables, with each routine's
// mean time per call as the library calls it.
//
// Where the default build calls its own routines, its trace records only
// the platform routines it still calls, errno accesses and table fills.
// Run against the build with the platform routines, it records the very
// arguments the kernels pass to the routines in both builds (the kernels
// are the same), and the replay against the routines the default build
// calls is then the time that build spends in them.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "cases.hpp"
#include "harness.hpp"
#include "own_routines.hpp"
#include "trace.hpp"

namespace vorna_bench {
namespace {

// The recorded arguments of one routine, in call order, typed for replay.
struct replay_data {
  routine which;
  std::vector<long double> a, b;
  std::vector<double> da, db;
  std::vector<int> n;
  std::vector<int*> out;
  int scratch = 0;
  std::size_t size() const { return std::max(a.size(), da.size()); }
};

bool is_long_double(routine r) { return r < routine::exp; }

std::shared_ptr<replay_data> make_replay(routine r, const std::vector<platform_call>& calls) {
  auto d = std::make_shared<replay_data>();
  d->which = r;
  for (const platform_call& c : calls) {
    if (c.which != r) continue;
    if (is_long_double(r)) {
      d->a.push_back(c.a);
      d->b.push_back(c.b);
    } else {
      d->da.push_back(static_cast<double>(c.a));
      d->db.push_back(static_cast<double>(c.b));
    }
    d->n.push_back(c.n);
  }
  d->out.assign(d->size(), &d->scratch);
  return d;
}

// The library's own routine that the default build calls in place of a
// platform routine; null where that build calls the platform's routine
// still, or does the work inline (the exact operations, by bit forms).
void* own_counterpart(routine r) {
  const own_routines& own = default_build_routines();
  switch (r) {
    case routine::expl:
      return reinterpret_cast<void*>(own.exp);
    case routine::expm1l:
      return reinterpret_cast<void*>(own.expm1);
    case routine::logl:
      return reinterpret_cast<void*>(own.log);
    case routine::log1pl:
      return reinterpret_cast<void*>(own.log1p);
    case routine::log1p:
      return reinterpret_cast<void*>(own.log1p_double);
    case routine::powl:
      return reinterpret_cast<void*>(own.pow);
    case routine::sinl:
      return reinterpret_cast<void*>(own.sin);
    default:
      return nullptr;
  }
}

// The replay of the recorded calls of d against f: the platform routine
// itself or the library's own.
std::function<std::uint64_t(std::uint64_t)> replay_pass(std::shared_ptr<replay_data> d, mode m,
                                                        void* f) {
  const std::size_t n = d->size();
  const bool thr = m == mode::throughput;
  auto run = [d, thr, n](auto g, auto* x, auto y) -> std::function<std::uint64_t(std::uint64_t)> {
    if constexpr (std::is_same_v<decltype(y), std::nullptr_t>) {
      if (thr) return [d, g, x, n](std::uint64_t) { return throughput_pass(g, x, n); };
      return [d, g, x, n](std::uint64_t mask) { return latency_pass(g, x, n, mask); };
    } else {
      if (thr) return [d, g, x, y, n](std::uint64_t) { return throughput_pass(g, x, y, n); };
      return [d, g, x, y, n](std::uint64_t mask) { return latency_pass(g, x, y, n, mask); };
    }
  };
  using LD = long double;
  switch (d->which) {
    case routine::powl:
      return run(reinterpret_cast<LD (*)(LD, LD)>(f), d->a.data(), d->b.data());
    case routine::ldexpl:
    case routine::scalbnl:
      return run(reinterpret_cast<LD (*)(LD, int)>(f), d->a.data(), d->n.data());
    case routine::frexpl:
      return run(reinterpret_cast<LD (*)(LD, int*)>(f), d->a.data(), d->out.data());
    case routine::pow:
      return run(reinterpret_cast<double (*)(double, double)>(f), d->da.data(), d->db.data());
    case routine::ldexp:
    case routine::scalbn:
      return run(reinterpret_cast<double (*)(double, int)>(f), d->da.data(), d->n.data());
    case routine::frexp:
      return run(reinterpret_cast<double (*)(double, int*)>(f), d->da.data(), d->out.data());
    default:
      if (is_long_double(d->which))
        return run(reinterpret_cast<LD (*)(LD)>(f), d->a.data(), nullptr);
      return run(reinterpret_cast<double (*)(double)>(f), d->da.data(), nullptr);
  }
}

struct traced {
  const export_case* e;
  const range* r;
  std::map<routine, std::size_t> counts;
};

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--share-out=");
  const char* const share_out = line.file;

  std::vector<traced> traces;
  for_each_selected_case(line.cases, [&traces](const export_case& e, const range& r,
                                               any_function lib, std::shared_ptr<const inputs> in) {
    const auto pass = make_pass(lib, e.library_signature, mode::throughput, in);
    pass(0);  // fills the tables a first call fills
    start_recording();
    pass(0);
    const std::vector<platform_call> calls = stop_recording();
    traced t{&e, &r, {}};
    for (const platform_call& c : calls) ++t.counts[c.which];
    for (const auto& [which, n] : t.counts) {
      if (!is_replayed(which)) continue;
      auto d = make_replay(which, calls);
      const std::string base = "replay|" + e.name + "|" + r.name + "|" + routine_name(which) + "|";
      void* const own = own_counterpart(which);
      for (mode m : {mode::throughput, mode::latency}) {
        register_pass(base + mode_name(m), n, replay_pass(d, m, platform_routine(which)));
        if (own) register_pass(base + "own|" + mode_name(m), n, replay_pass(d, m, own));
      }
    }
    traces.push_back(std::move(t));
  });
  collecting_reporter reporter;
  // The default build calls no platform routine: then there is nothing to
  // replay, only the counts to print.
  if (!calls_per_iteration().empty()) benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  // Per export and range: the calls per input and their time per input.
  std::ofstream share_file;
  if (share_out) share_file.open(share_out);
  std::vector<std::vector<std::string>> rows = {
      {"export", "range", "platform routines per call", "thr glibc", "lat glibc",
       "thr default build", "lat default build", "errno accesses and table fills per call"}};
  // Per routine, over everything traced: calls and time (thr and lat, the
  // platform's and the own), to average.
  std::map<routine, std::array<double, 4>> traced_ns;
  std::map<routine, double> traced_calls;
  for (const traced& t : traces) {
    std::ostringstream calls;
    double thr = 0, lat = 0, own_thr = 0, own_lat = 0;
    bool complete = true;
    std::ostringstream other;
    for (const auto& [which, n] : t.counts) {
      const double per_input = static_cast<double>(n) / input_count;
      if (!is_replayed(which)) {
        if (other.tellp() > 0) other << ", ";
        other << routine_name(which) << " x" << fixed(per_input, 3);
        continue;
      }
      const std::string base =
          "replay|" + t.e->name + "|" + t.r->name + "|" + routine_name(which) + "|";
      const double* bt = reporter.best(base + "thr");
      const double* bl = reporter.best(base + "lat");
      if (!bt || !bl) {
        complete = false;
        continue;
      }
      // Where the library has no routine of its own (the exact operations,
      // inline bit forms in the default build), the platform's time stands.
      const double* ot = reporter.best(base + "own|thr");
      const double* ol = reporter.best(base + "own|lat");
      if (!ot) ot = bt;
      if (!ol) ol = bl;
      thr += per_input * *bt;
      lat += per_input * *bl;
      own_thr += per_input * *ot;
      own_lat += per_input * *ol;
      const double calls_made = static_cast<double>(n);
      std::array<double, 4>& sums = traced_ns[which];
      sums[0] += calls_made * *bt;
      sums[1] += calls_made * *bl;
      sums[2] += calls_made * *ot;
      sums[3] += calls_made * *ol;
      traced_calls[which] += calls_made;
      if (calls.tellp() > 0) calls << ", ";
      calls << routine_name(which);
      if (per_input != 1)
        calls << " x" << fixed(per_input, per_input == std::floor(per_input) ? 0 : 2);
    }
    if (!complete) continue;
    const std::string list = calls.tellp() == 0 ? "none" : calls.str();
    const std::string others = other.tellp() == 0 ? "none" : other.str();
    rows.push_back({t.e->name, t.r->name, list, fixed(thr, 1), fixed(lat, 1), fixed(own_thr, 1),
                    fixed(own_lat, 1), others});
    if (share_file)
      share_file << t.e->name << '\t' << t.r->name << '\t' << list << '\t' << thr << '\t' << lat
                 << '\t' << own_thr << '\t' << own_lat << '\n';
  }

  std::vector<std::vector<std::string>> routine_rows = {
      {"routine", "arguments", "thr glibc", "lat glibc", "thr own", "lat own", "lat ratio"}};
  for (const auto& [which, sums] : traced_ns) {
    const double n = traced_calls[which];
    const bool own = own_counterpart(which) != nullptr;
    routine_rows.push_back({routine_name(which), "as the library calls it (all ranges)",
                            fixed(sums[0] / n, 1), fixed(sums[1] / n, 1),
                            own ? fixed(sums[2] / n, 1) : "-", own ? fixed(sums[3] / n, 1) : "-",
                            own ? fixed(sums[3] / sums[1], 2) : "-"});
  }

  // A build that calls no platform routine, reads no errno and fills no
  // table on any timed path says so in one line.
  if (traced_ns.empty() && std::all_of(rows.begin() + 1, rows.end(),
                                       [](const auto& row) { return row.back() == "none"; })) {
    std::cout << "On every range of every export (" << rows.size() - 1
              << " ranges): no platform routine called, no errno access, no table fill.\n";
    return 0;
  }
  std::cout << "Platform routines, per call:\n\n"
            << format_table(routine_rows) << '\n'
            << "Platform routines each path calls, per call of the export:\n\n"
            << format_table(rows);
  return 0;
}
