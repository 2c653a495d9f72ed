// vorna_bench_builds: every export of this build of the library against the
// same export of another build and against the platform's function, on the
// same inputs, in one run, as latency and as throughput; prints one
// Markdown table. The other build is loaded
// from the file named by --other=PATH (its own copy, beside this one), so a
// change's cost is measured against the build before it with both timed
// under the same conditions.
#include <dlfcn.h>

#include <iostream>
#include <memory>

#include "cases.hpp"
#include "harness.hpp"

namespace vorna_bench {
namespace {

std::string bench_name(const export_case& e, const range& r, const char* build, mode m) {
  return e.name + "|" + r.name + "|" + build + "|" + mode_name(m);
}

std::string cell(const double* v) { return v ? fixed(*v, 2) : "-"; }
std::string ratio(const double* a, const double* b) { return a && b ? fixed(*a / *b, 3) : "-"; }
std::string difference(const double* a, const double* b) {
  return a && b ? fixed(*a - *b, 2) : "-";
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--other=");
  if (!line.file) {
    std::cerr << "usage: vorna_bench_builds --other=PATH-TO-libvorna_math_c99.so [--cases=REGEX]\n";
    return 2;
  }
  void* other = dlopen(line.file, RTLD_NOW | RTLD_LOCAL);
  if (!other) {
    std::cerr << dlerror() << '\n';
    return 1;
  }

  std::vector<std::string> missing_there;
  for_each_selected_case(line.cases, [&](const export_case& e, const range& r, any_function here,
                                         std::shared_ptr<const inputs> in) {
    const auto there = reinterpret_cast<any_function>(dlsym(other, e.symbol.c_str()));
    if (!there) {
      missing_there.push_back(e.name + "|" + r.name);
      return;
    }
    for (mode m : {mode::throughput, mode::latency}) {
      register_pass(bench_name(e, r, "this", m), in->x.size(),
                    make_pass(here, e.library_signature, m, in));
      register_pass(bench_name(e, r, "other", m), in->x.size(),
                    make_pass(there, e.library_signature, m, in));
      register_pass(bench_name(e, r, "platform", m), in->x.size(),
                    make_pass(e.platform, e.platform_signature, m, in));
    }
  });

  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';

  std::vector<std::vector<std::string>> rows = {
      {"export", "range", "thr this", "thr other", "ratio", "diff", "thr glibc", "this/glibc",
       "lat this", "lat other", "ratio", "diff", "lat glibc", "this/glibc"}};
  for (const export_case& e : export_cases())
    for (const range& r : e.ranges) {
      std::vector<std::string> row = {e.name, r.name};
      for (mode m : {mode::throughput, mode::latency}) {
        const double* here = reporter.best(bench_name(e, r, "this", m));
        const double* there = reporter.best(bench_name(e, r, "other", m));
        const double* platform = reporter.best(bench_name(e, r, "platform", m));
        row.insert(row.end(), {cell(here), cell(there), ratio(here, there), difference(here, there),
                               cell(platform), ratio(here, platform)});
      }
      if (row[2] != "-" || row[8] != "-") rows.push_back(row);
    }
  std::cout << "This build against " << line.file << " (ns per call; diff = this - other)\n"
            << machine_description() << '\n'
            << format_table(rows);
  if (!missing_there.empty()) {
    std::cout << "\nNot exported by the other build:";
    for (const auto& m : missing_there) std::cout << ' ' << m;
    std::cout << '\n';
  }
  return 0;
}
