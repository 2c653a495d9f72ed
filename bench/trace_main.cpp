// vorna_bench_trace: which platform math routines each export calls on
// each of its input ranges, how often, and what those calls cost.
//
// For every export and range it records the library's calls to the
// platform routines (see trace.hpp), replays them against the platform
// routines directly, as throughput and as latency, and writes per export
// and range the calls per input and their time per input to the file named
// by --share-out=FILE (read by vorna_bench --share=FILE), and prints both as
// Markdown tables, with each routine's mean time per call as the library
// calls it.
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "cases.hpp"
#include "harness.hpp"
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

std::function<std::uint64_t(std::uint64_t)> replay_pass(std::shared_ptr<replay_data> d,
                                                        mode m) {
  void* f = platform_routine(d->which);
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
    case routine::powl: return run(reinterpret_cast<LD (*)(LD, LD)>(f), d->a.data(), d->b.data());
    case routine::ldexpl:
    case routine::scalbnl: return run(reinterpret_cast<LD (*)(LD, int)>(f), d->a.data(), d->n.data());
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
      if (is_long_double(d->which)) return run(reinterpret_cast<LD (*)(LD)>(f), d->a.data(), nullptr);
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

  // Exports the library does not have are left out here; vorna_bench
  // reports them.
  std::vector<traced> traces;
  for_each_selected_case(line.cases, [&traces](const export_case& e, const range& r,
                                               any_function lib,
                                               std::shared_ptr<const inputs> in) {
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
      for (mode m : {mode::throughput, mode::latency}) {
        const std::string name = "replay|" + e.name + "|" + r.name + "|" +
                                 routine_name(which) + "|" + mode_name(m);
        register_pass(name, n, replay_pass(d, m));
      }
    }
    traces.push_back(std::move(t));
  });
  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  // Per export and range: the calls per input and their time per input.
  std::ofstream share_file;
  if (share_out) share_file.open(share_out);
  std::vector<std::vector<std::string>> rows = {
      {"export", "range", "platform routines per call", "thr ns", "lat ns",
       "errno accesses and table fills per call"}};
  // Per routine, over everything traced: calls and time, to average.
  std::map<routine, std::pair<double, double>> traced_ns;  // thr, lat sums
  std::map<routine, double> traced_calls;
  for (const traced& t : traces) {
    std::ostringstream calls;
    double thr = 0, lat = 0;
    bool complete = true;
    std::ostringstream other;
    for (const auto& [which, n] : t.counts) {
      const double per_input = static_cast<double>(n) / input_count;
      if (!is_replayed(which)) {
        if (other.tellp() > 0) other << ", ";
        other << routine_name(which) << " x" << fixed(per_input, 3);
        continue;
      }
      const std::string base = "replay|" + t.e->name + "|" + t.r->name + "|" + routine_name(which) + "|";
      const double* bt = reporter.best(base + "thr");
      const double* bl = reporter.best(base + "lat");
      if (!bt || !bl) {
        complete = false;
        continue;
      }
      thr += per_input * *bt;
      lat += per_input * *bl;
      traced_ns[which].first += static_cast<double>(n) * *bt;
      traced_ns[which].second += static_cast<double>(n) * *bl;
      traced_calls[which] += static_cast<double>(n);
      if (calls.tellp() > 0) calls << ", ";
      calls << routine_name(which);
      if (per_input != 1) calls << " x" << fixed(per_input, per_input == std::floor(per_input) ? 0 : 2);
    }
    if (!complete) continue;
    const std::string list = calls.tellp() == 0 ? "none" : calls.str();
    const std::string others = other.tellp() == 0 ? "none" : other.str();
    rows.push_back({t.e->name, t.r->name, list, fixed(thr, 1), fixed(lat, 1), others});
    if (share_file) share_file << t.e->name << '\t' << t.r->name << '\t' << list << '\t' << thr << '\t' << lat << '\n';
  }

  std::vector<std::vector<std::string>> routine_rows = {{"routine", "arguments", "thr ns", "lat ns"}};
  for (const auto& [which, sums] : traced_ns) {
    const double n = traced_calls[which];
    routine_rows.push_back({routine_name(which), "as the library calls it (all ranges)",
                            fixed(sums.first / n, 1), fixed(sums.second / n, 1)});
  }

  std::cout << "Platform routines, per call:\n\n" << format_table(routine_rows) << '\n'
            << "Platform routines each path calls, per call of the export:\n\n"
            << format_table(rows);
  return 0;
}
