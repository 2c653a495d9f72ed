// vorna_bench: every export against the platform's function of the same
// name, on the same inputs, in one run, as latency and as throughput; prints
// one Markdown table. With --share=FILE (written by vorna_bench_trace run
// against the build with the platform routines) the table also splits each
// time into the elementary routines the library's path calls, timed on the
// recorded arguments as the routines the default build calls (its own, or
// the platform's where it still calls those), and the rest of the
// library's work; the platform routines' time on the same arguments is
// shown beside them.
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
  double throughput_ns = 0;  // the platform's routines
  double latency_ns = 0;
  double own_throughput_ns = 0;  // the library's own routines
  double own_latency_ns = 0;
};

std::map<std::string, share> read_shares(const char* path) {
  std::map<std::string, share> shares;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name, rng, calls, thr, lat, own_thr, own_lat;
    if (!std::getline(fields, name, '\t') || !std::getline(fields, rng, '\t') ||
        !std::getline(fields, calls, '\t') || !std::getline(fields, thr, '\t') ||
        !std::getline(fields, lat, '\t') || !std::getline(fields, own_thr, '\t') ||
        !std::getline(fields, own_lat, '\t'))
      continue;
    shares[name + "|" + rng] = {calls, std::stod(thr), std::stod(lat), std::stod(own_thr),
                                std::stod(own_lat)};
  }
  return shares;
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--share=");
  const char* const share_path = line.file;

  for_each_selected_case(line.cases, [](const export_case& e, const range& r, any_function lib,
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
  std::vector<std::string> header = {"export", "range",     "thr vorna", "thr glibc",
                                     "ratio",  "lat vorna", "lat glibc", "ratio"};
  if (share_path) {
    for (const char* h : {"routines per call", "routines thr", "rest thr", "routines lat",
                          "rest lat", "glibc's routines lat"})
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
      std::vector<std::string> row = {
          label,         r.name,        time_cell(vt),     time_cell(pt), ratio_cell(vt, pt),
          time_cell(vl), time_cell(pl), ratio_cell(vl, pl)};
      if (share_path) {
        const auto s = shares.find(e.name + "|" + r.name);
        if (s == shares.end()) {
          row.insert(row.end(), {"-", "-", "-", "-", "-", "-"});
        } else {
          const share& sh = s->second;
          row.push_back(sh.calls);
          row.push_back(fixed(sh.own_throughput_ns, 1));
          row.push_back(vt ? fixed(*vt - sh.own_throughput_ns, 1) : "-");
          row.push_back(fixed(sh.own_latency_ns, 1));
          row.push_back(vl ? fixed(*vl - sh.own_latency_ns, 1) : "-");
          row.push_back(fixed(sh.latency_ns, 1));
        }
      }
      rows.push_back(row);
    }
  }
  std::cout << machine_description() << '\n' << format_table(rows);
  return 0;
}
