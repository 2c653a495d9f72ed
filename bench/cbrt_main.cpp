// vorna_bench_cbrt: vorna_cbrt against a plain transcription of its own
// kernel (cbrt_transcription.cpp, a benchmark reference), against glibc's
// cbrt and, with --other=PATH, against the vorna_cbrt of another build
// loaded from that file, on cbrt's ranges of its catalogue row, all in one
// run with the repetitions interleaved as Google Benchmark's options say.
// Throughput and latency as in harness.hpp; every side is reached through a
// pointer into a shared object. Prints, per range and mode, the best and
// the median of the repetitions (ns per call), the ratios of this build to
// each peer from both, and the spread of the repetitions: for each side
// (slowest - fastest) / fastest, the largest of the sides. The last column
// counts the inputs on which the transcription's result differs from this
// build's in any bit, a check that both compute the same thing.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "cases.hpp"
#include "harness.hpp"

extern "C" double vorna_bench_cbrt_transcription(double);

namespace vorna_bench {
namespace {

// Every repetition's ns per call, by benchmark name.
class repetitions_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const std::string& name = run.run_name.function_name;
      const auto calls = calls_per_iteration().find(name);
      if (calls == calls_per_iteration().end()) continue;
      times_[name].push_back(
          run.cpu_accumulated_time * 1e9 /
          (static_cast<double>(run.iterations) * static_cast<double>(calls->second)));
    }
  }
  // Best and median; false when the benchmark did not run.
  bool summary(const std::string& name, double& best, double& median, double& spread) const {
    const auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return false;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    best = t.front();
    median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    spread = (t.back() - t.front()) / t.front();
    return true;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

std::string bench_name(const range& r, const char* side, mode m) {
  return r.name + "|" + side + "|" + mode_name(m);
}

std::size_t differing(double (*a)(double), double (*b)(double), const std::vector<double>& x) {
  std::size_t n = 0;
  for (double v : x) n += bits_of(a(v)) != bits_of(b(v));
  return n;
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--other=");
  double (*other)(double) = nullptr;
  if (line.file) {
    void* library = dlopen(line.file, RTLD_NOW | RTLD_LOCAL);
    if (library) other = reinterpret_cast<double (*)(double)>(dlsym(library, "vorna_cbrt"));
    if (!other) {
      std::cerr << (library ? "no vorna_cbrt in " : dlerror()) << (library ? line.file : "")
                << '\n';
      return 1;
    }
  }

  const export_case* cbrt = nullptr;
  for (const export_case& e : export_cases())
    if (e.name == "cbrt") cbrt = &e;
  const auto here = reinterpret_cast<double (*)(double)>(cbrt->library);
  struct side {
    const char* name;
    double (*f)(double);
  };
  std::vector<side> sides = {{"this", here}, {"transcription", &vorna_bench_cbrt_transcription}};
  if (other) sides.push_back({"other", other});
  sides.push_back({"glibc", reinterpret_cast<double (*)(double)>(cbrt->platform)});

  std::vector<const range*> ranges;
  std::map<std::string, std::size_t> differences;
  for (const range& r : cbrt->ranges) {
    if (!std::regex_search("cbrt|" + r.name, line.cases)) continue;
    ranges.push_back(&r);
    auto in = std::make_shared<const inputs>(make_inputs(*cbrt, r));
    differences[r.name] = differing(here, &vorna_bench_cbrt_transcription, in->x);
    for (mode m : {mode::throughput, mode::latency})
      for (const side& s : sides)
        register_pass(bench_name(r, s.name, m), in->x.size(),
                      make_pass(reinterpret_cast<any_function>(s.f), signature::d_d, m, in));
  }

  repetitions_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::vector<std::string> header = {"range", "mode", "this", "transcription", "this/tr"};
  if (other) header.insert(header.end(), {"other", "this/other"});
  header.insert(header.end(), {"glibc", "this/glibc", "spread", "bits differing from tr"});
  std::vector<std::vector<std::string>> rows = {header};
  for (const range* r : ranges)
    for (mode m : {mode::throughput, mode::latency}) {
      std::vector<std::string> row = {r->name, mode_name(m)};
      double this_best = 0, this_median = 0, largest_spread = 0;
      // The first side is this build: its time, then each peer's time and
      // the ratio of this build to it.
      for (std::size_t i = 0; i < sides.size(); ++i) {
        double best = 0, median = 0, spread = 0;
        const bool ran = reporter.summary(bench_name(*r, sides[i].name, m), best, median, spread);
        if (i == 0) {
          this_best = ran ? best : 0;
          this_median = ran ? median : 0;
        }
        if (ran) largest_spread = std::max(largest_spread, spread);
        row.push_back(ran ? fixed(best, 1) + " (" + fixed(median, 1) + ")" : "-");
        if (i > 0)
          row.push_back(ran && this_best > 0 ? fixed(this_best / best, 3) + " (" +
                                                   fixed(this_median / median, 3) + ")"
                                             : "-");
      }
      row.push_back(fixed(100 * largest_spread, 0) + " %");
      row.push_back(std::to_string(differences[r->name]));
      rows.push_back(row);
    }
  std::cout << "vorna_cbrt against the transcription of its kernel"
            << (other ? std::string(", against ") + line.file : std::string())
            << " and against glibc (ns per call, best of the repetitions and their median in"
               " brackets; ratios from the best and from the medians)\n"
            << machine_description() << '\n'
            << format_table(rows);
  return 0;
}
