// When the guarded coefficient tables are filled: the load-time entries
// fill the long double error function, lgamma's small-argument fit, the
// Lanczos sums and nextafter's shift threshold before main runs; the others
// stay empty until the first call that reaches them. And the first calls of
// every export, made from many threads at once in a fresh process, agree
// with the first calls of a serial run in another fresh process.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export_list.hpp"
#include "probe_names.hpp"
#include "vorna/math/tools/table_probe.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::math::tools::table_probe::filled;

// The state of every table as main found it, before any test made a call.
std::map<std::string, bool> as_loaded;

TEST(LoadTime, TablesFilledBeforeTheFirstCall) {
  for (const char* name : vorna_probed::filled_at_load)
    EXPECT_TRUE(as_loaded.at(name)) << name << " is not filled at load";
  for (const char* name : vorna_probed::filled_on_first_use)
    EXPECT_FALSE(as_loaded.at(name)) << name << " is filled before any call";
}

// Each row's call is the first to reach its tables; the rows run in order,
// so a row also shows that the calls before it left its tables alone.
TEST(LoadTime, FirstUseTablesFillWhenReached) {
  struct Row {
    const char* what;
    std::function<void()> call;
    std::vector<const char*> tables;
  } rows[] = {
      {"erf below 1e-10", [] { vorna_erf(1e-12); }, {"erf53.c"}},
      {"erf on [1e-10, 0.5)", [] { vorna_erf(0.25); }, {"erf53.P1", "erf53.Q1"}},
      {"erfc on [0.5, 1.5)", [] { vorna_erfc(1.25); }, {"erf53.P2", "erf53.Q2"}},
      {"erf reflected onto [1.5, 2.5)", [] { vorna_erf(-2.25); }, {"erf53.P3", "erf53.Q3"}},
      {"erfc on [2.5, 4.5)", [] { vorna_erfc(3.0); }, {"erf53.P4", "erf53.Q4"}},
      {"erf on [4.5, 5.8)", [] { vorna_erf(5.0); }, {"erf53.P5", "erf53.Q5"}},
      {"asinh below 0.5, through the long double expm1",
       [] { vorna_asinh(0.25); },
       {"expm1_64.n", "expm1_64.d"}},
      {"the step from zero", [] { vorna_nextafter(0.0, 1.0); }, {"next.smallest_value"}},
  };
  for (const Row& row : rows) {
    for (const char* name : row.tables)
      EXPECT_FALSE(filled(name)) << name << " filled before " << row.what;
    row.call();
    for (const char* name : row.tables) EXPECT_TRUE(filled(name)) << name << " after " << row.what;
  }
}

struct program_run {
  int status = -1;
  std::map<std::string, bool> loaded, after;
  std::vector<std::string> calls;
  std::string complaints;  // what the program said when its threads disagreed
};

program_run run_first_calls(const std::string& mode) {
  program_run run;
  const std::string command = std::string(VORNA_FIRST_CALLS_PROGRAM) + " " + mode;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return run;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  run.status = ::pclose(out);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, name;
    int state = -1;
    words >> first;
    if (first == "loaded" || first == "after") {
      words >> name >> state;
      (first == "loaded" ? run.loaded : run.after)[name] = state == 1;
    } else if (first == "threads") {
      run.complaints += line + "\n";
    } else {
      run.calls.push_back(line);
    }
  }
  return run;
}

void expect_cold_then_filled(const program_run& run, const char* mode) {
  for (const char* name : vorna_probed::filled_on_first_use) {
    EXPECT_FALSE(run.loaded.at(name)) << mode << ": " << name << " filled before the calls";
    EXPECT_TRUE(run.after.at(name)) << mode << ": " << name << " not filled by the calls";
  }
  for (const char* name : vorna_probed::filled_at_load)
    EXPECT_TRUE(run.loaded.at(name)) << mode << ": " << name << " not filled at load";
}

// The race on a table's first fill is won or lost afresh in each process,
// so the threaded program runs several times.
TEST(FirstCalls, ManyThreadsInAFreshProcessAgreeWithASerialRun) {
  const program_run serial = run_first_calls("serial");
  ASSERT_EQ(serial.status, 0);
  expect_cold_then_filled(serial, "serial");
  std::set<std::string> exports_called;
  for (const std::string& line : serial.calls)
    exports_called.insert(line.substr(0, line.find(' ')));
  EXPECT_EQ(exports_called.size(), vorna::math::exports::count) << "every export takes part";

  for (int run = 0; run < 8; ++run) {
    const program_run threads = run_first_calls("threads 16");
    ASSERT_EQ(threads.status, 0) << "run " << run
                                 << ", the threads disagreed: " << threads.complaints;
    expect_cold_then_filled(threads, "threads");
    // Every call gave the serial run's bits and errno.
    ASSERT_EQ(threads.calls.size(), serial.calls.size());
    for (std::size_t i = 0; i < serial.calls.size(); ++i)
      ASSERT_EQ(threads.calls[i], serial.calls[i]) << "run " << run << ", call " << i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : vorna_probed::filled_at_load) as_loaded[name] = filled(name);
  for (const char* name : vorna_probed::filled_on_first_use) as_loaded[name] = filled(name);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
