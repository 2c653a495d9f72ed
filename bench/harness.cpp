/*
 * Runs the benchmarks' bookkeeping: it splits the command line, registers timed passes, collects
 * their best times and formats the results as a table. The benchmark's name ties the steps
 * together: register_pass files the calls per iteration under it, ReportRuns looks them up to get
 * a time per call, and best returns that time under the same name. Passes must therefore be
 * registered before the benchmarks run, and best is useful only afterwards.
 */
#include "harness.hpp"

#include <gnu/libc-version.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorna_bench {

namespace {
volatile std::uint64_t zero_source = 0;
}

std::uint64_t opaque_zero() { return zero_source; }

// Takes out the two options handled here and passes the rest on, including the program name in
// argv[0], which Google Benchmark expects first. When an option is repeated the last one wins. The
// file name points into argv and is not copied; a malformed pattern makes std::regex throw.
command_line initialize(int argc, char** argv, const char* file_option) {
  command_line line;
  const std::size_t file_length = std::strlen(file_option);
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], file_option, file_length) == 0)
      line.file = argv[i] + file_length;
    else if (std::strncmp(argv[i], "--cases=", 8) == 0)
      line.cases = std::regex(argv[i] + 8);
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return line;
}

const char* mode_name(mode m) { return m == mode::throughput ? "thr" : "lat"; }

// A static inside the function, so the map exists before its first use whatever the order of
// initialization.
std::map<std::string, std::size_t>& calls_per_iteration() {
  static std::map<std::string, std::size_t> calls;
  return calls;
}

void register_pass(const std::string& name, std::size_t calls,
                   std::function<std::uint64_t(std::uint64_t)> pass) {
  calls_per_iteration()[name] = calls;
  // The pass is captured by value because the library keeps this lambda and runs it long after
  // register_pass has returned.
  benchmark::RegisterBenchmark(name.c_str(), [pass](benchmark::State& state) {
    const std::uint64_t mask = opaque_zero();
    std::uint64_t sink = 0;
    for (auto _ : state) sink ^= pass(mask);
    benchmark::DoNotOptimize(sink);
  })->Unit(benchmark::kNanosecond);
}

// Keeps the lowest time per call for each name, since interruptions and cold caches can only add
// time. For example, 0.002048 s over 100 iterations of 1024 calls is 20 ns per call. Aggregate
// rows such as means are skipped, and so are runs without iterations, which would divide by zero.
void collecting_reporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    const std::string& name = run.run_name.function_name;
    const auto calls = calls_per_iteration().find(name);
    if (calls == calls_per_iteration().end()) continue;
    // Processor time of the thread: other work on the machine that takes
    // the processor away does not count against either side.
    const double ns = run.cpu_accumulated_time * 1e9 /
                      (static_cast<double>(run.iterations) * static_cast<double>(calls->second));
    auto it = best_.find(name);
    if (it == best_.end())
      best_.emplace(name, ns);
    else
      it->second = std::min(it->second, ns);
    ++seen_;
  }
  if (seen_ % 50 == 0) GetErrorStream() << '.' << std::flush;
}

// The pointer leads into the map, whose nodes do not move, so it stays valid as long as the
// reporter does.
const double* collecting_reporter::best(const std::string& name) const {
  const auto it = best_.find(name);
  return it == best_.end() ? nullptr : &it->second;
}

std::string machine_description() {
  std::string model = "unknown";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it, leaving only the model's name.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ostringstream out;
  out << "- CPU: " << model << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores online\n"
      << "- Compiler: GCC " << __VERSION__ << "\n"
      << "- C library: glibc " << gnu_get_libc_version() << "\n";
  return out.str();
}

std::string fixed(double v, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << v;
  return out.str();
}

std::string time_cell(const double* ns) { return ns ? fixed(*ns, 1) : "-"; }
std::string ratio_cell(const double* a, const double* b) {
  return a && b ? fixed(*a / *b, 2) : "-";
}

// Measures each column first and then prints, so the padding length below cannot go negative.
// Short rows are filled with blank cells.
std::string format_table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> width;
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (width.size() <= i) width.push_back(0);
      width[i] = std::max(width[i], row[i].size());
    }
  std::ostringstream out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out << '|';
    for (std::size_t i = 0; i < width.size(); ++i) {
      const std::string cell = i < rows[r].size() ? rows[r][i] : "";
      // Text columns left, figures right.
      const bool left = i < 2 || r == 0;
      const std::string pad(width[i] - cell.size(), ' ');
      out << ' ' << (left ? cell + pad : pad + cell) << " |";
    }
    out << '\n';
    if (r == 0) {
      out << '|';
      // The colon takes one place of the column's width, so a width of 6 gives one colon and five
      // dashes. Each column must be at least one character wide.
      for (std::size_t i = 0; i < width.size(); ++i)
        out << (i < 2 ? " :" : " ") << std::string(width[i] - (i < 2 ? 1 : 1), '-')
            << (i < 2 ? " |" : ": |");
      out << '\n';
    }
  }
  return out.str();
}

}  // namespace vorna_bench
