// Early, contended first calls leave errno as a call that reports nothing
// must leave it: untouched. Whether a first fill is contended, and by whom,
// is decided afresh in each process, so the program of early calls runs in
// many fresh processes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct program_run {
  int status = -1;
  std::string output;
};

// A few processes at a time (each prints at most a few lines, so none
// waits on its pipe while another is read).
std::vector<program_run> run_batch(int processes) {
  std::vector<FILE*> pipes;
  for (int i = 0; i < processes; ++i)
    pipes.push_back(::popen(VORNA_EARLY_CALLS_PROGRAM " 2>&1", "r"));
  std::vector<program_run> runs(pipes.size());
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    if (!pipes[i]) continue;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipes[i])) > 0;)
      runs[i].output.append(buf, n);
    runs[i].status = ::pclose(pipes[i]);
  }
  return runs;
}

TEST(EarlyCalls, ThreadsStartedBeforeTheLibraryIsInitialisedGetTheLaterResultsAndErrno) {
  constexpr int kProcesses = 200, kAtOnce = 4;
  int failed = 0;
  std::string first_failure;
  for (int i = 0; i < kProcesses; i += kAtOnce)
    for (const program_run& run : run_batch(kAtOnce)) {
      if (run.status == 0) continue;
      if (failed++ == 0)
        first_failure = "status " + std::to_string(run.status) + ":\n" + run.output;
    }
  EXPECT_EQ(failed, 0) << failed << " of " << kProcesses
                       << " processes had early calls that differ; the first:\n"
                       << first_failure;
}

}  // namespace
