// The fuzz target's inputs, replayed in every build: the seed corpus, and
// every input the fuzzer has ever found fault with (each is committed under
// tests/fuzz/regressions once the fault is fixed, so it stays fixed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(__FILE__).parent_path().parent_path() / "fuzz";

// Replays every file of the folder; returns how many there were.
std::size_t replay(const fs::path& folder) {
  std::size_t files = 0;
  for (const fs::directory_entry& f : fs::directory_iterator(folder)) {
    if (!f.is_regular_file() || f.path().filename().string()[0] == '.') continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    ++files;
    const std::vector<std::string> failures = vorna_reliability::check_fuzz_input(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (const std::string& s : failures) ADD_FAILURE() << f.path().filename() << ": " << s;
  }
  return files;
}

// One replay of both folders: the seed corpus must hold inputs, so the
// replay cannot pass by reading nothing; the regressions folder holds
// what the fuzzer has found fault with (nothing yet), replayed with it.
TEST(FuzzCorpus, CommittedInputsKeepEveryProperty) {
  ASSERT_TRUE(fs::is_directory(kFuzzDir / "corpus")) << kFuzzDir;
  ASSERT_TRUE(fs::is_directory(kFuzzDir / "regressions")) << kFuzzDir;
  EXPECT_GT(replay(kFuzzDir / "corpus"), 0u) << "the seed corpus is empty";
  const std::size_t regressions = replay(kFuzzDir / "regressions");
  RecordProperty("regression_inputs", static_cast<int>(regressions));
}

// Short inputs are padded with zeros and take y as the direction; the
// decoding itself must not read past the input.
TEST(FuzzCorpus, ShortAndEmptyInputsAreChecked) {
  const std::uint8_t one[] = {0x7f};
  EXPECT_TRUE(vorna_reliability::check_fuzz_input(one, 0).empty());
  EXPECT_TRUE(vorna_reliability::check_fuzz_input(one, 1).empty());
  int sentinel = 0;
  const std::uint8_t nine[] = {0, 0, 0, 0, 0, 0, 0xf0, 0x3f, 0x40};
  const vorna_reliability::args a =
      vorna_reliability::decode_fuzz_input(nine, sizeof nine, sentinel);
  EXPECT_EQ(a.x, 1.0);
  EXPECT_EQ(a.y, vorna_reliability::from_bits(0x40));
  EXPECT_EQ(a.toward, static_cast<long double>(a.y));
}

}  // namespace
