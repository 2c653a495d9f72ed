// vorna_bench: every export against the platform's function of the same
// name, on the same inputs, in one run, as latency and as throughput; prints
// one Markdown table. With --share=FILE (written by vorna_bench_trace) the
// table also splits each time into the platform routines the library's path
// calls and the library's own work.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "cases.hpp"
#include "harness.hpp"

namespace vorna_bench {
namespace {

std::string bench_name(const export_case& e, const range& r, const char* impl, mode m) {
  return e.name + "|" + r.name + "|" + impl + "|" + mode_name(m);
}

// What vorna_bench_trace measured for one export and range.
struct share {
  std::string calls;
  double throughput_ns = 0;
  double latency_ns = 0;
};

std::map<std::string, share> read_shares(const char* path) {
  std::map<std::string, share> shares;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name, rng, calls, thr, lat;
    if (!std::getline(fields, name, '\t') || !std::getline(fields, rng, '\t') ||
        !std::getline(fields, calls, '\t') || !std::getline(fields, thr, '\t') ||
        !std::getline(fields, lat, '\t'))
      continue;
    shares[name + "|" + rng] = {calls, std::stod(thr), std::stod(lat)};
  }
  return shares;
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--share=");
  const char* const share_path = line.file;

  const std::vector<std::string> missing = for_each_selected_case(
      line.cases, [](const export_case& e, const range& r, any_function lib,
                     std::shared_ptr<const inputs> in) {
        for (mode m : {mode::throughput, mode::latency}) {
          register_pass(bench_name(e, r, "vorna", m), in->x.size(),
                        make_pass(lib, e.library_signature, m, in));
          register_pass(bench_name(e, r, "platform", m), in->x.size(),
                        make_pass(e.platform, e.platform_signature, m, in));
        }
      });

  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  const auto shares = share_path ? read_shares(share_path) : std::map<std::string, share>();
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header = {"export", "range", "thr vorna", "thr glibc", "ratio",
                                     "lat vorna", "lat glibc", "ratio"};
  if (share_path) {
    for (const char* h : {"platform routines per call", "routines thr", "own thr",
                          "routines lat", "own lat"})
      header.push_back(h);
  }
  rows.push_back(header);
  for (const export_case& e : export_cases()) {
    for (const range& r : e.ranges) {
      const double* vt = reporter.best(bench_name(e, r, "vorna", mode::throughput));
      const double* pt = reporter.best(bench_name(e, r, "platform", mode::throughput));
      const double* vl = reporter.best(bench_name(e, r, "vorna", mode::latency));
      const double* pl = reporter.best(bench_name(e, r, "platform", mode::latency));
      if (!vt && !pt && !vl && !pl) continue;
      const std::string label =
          e.platform_name == e.name ? e.name : e.name + " (vs " + e.platform_name + ")";
      std::vector<std::string> row = {label,         r.name,
                                      time_cell(vt), time_cell(pt),
                                      ratio_cell(vt, pt), time_cell(vl),
                                      time_cell(pl), ratio_cell(vl, pl)};
      if (share_path) {
        const auto s = shares.find(e.name + "|" + r.name);
        if (s == shares.end()) {
          row.insert(row.end(), {"-", "-", "-", "-", "-"});
        } else {
          const double own_t = vt ? *vt - s->second.throughput_ns : 0;
          const double own_l = vl ? *vl - s->second.latency_ns : 0;
          row.push_back(s->second.calls);
          row.push_back(fixed(s->second.throughput_ns, 1));
          row.push_back(vt ? fixed(own_t, 1) : "-");
          row.push_back(fixed(s->second.latency_ns, 1));
          row.push_back(vl ? fixed(own_l, 1) : "-");
        }
      }
      rows.push_back(row);
    }
  }
  std::cout << machine_description() << '\n' << format_table(rows);
  if (!missing.empty()) {
    std::cout << "\nNot exported by this build of the library:";
    for (const auto& m : missing) std::cout << ' ' << m;
    std::cout << '\n';
  }
  return 0;
}
