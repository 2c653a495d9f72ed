// Prints, for every export of one library, a digest of its results and
// errno on a fixed draw of inputs (the agreement test's draw), one line per
// export:
//
//   vorna_results_digest LIBRARY.so [SAMPLES]
//
// Two runs print the same lines exactly when every result bit and every
// errno is the same: run under different processor features or C
// libraries, they show whether the results depend on them.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "agreement/export_calls.hpp"

namespace {

using namespace vorna::testing::agreement;

// FNV-1a over the 64 result bits and errno of each call in turn.
struct digest {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LIBRARY.so [SAMPLES]\n", argv[0]);
    return 2;
  }
  const std::size_t samples = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  const std::uint64_t seed = 20261221;
  const std::vector<export_entry> entries = exports();
  const library lib = open_library(argv[1], entries);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::vector<input> inputs = draw_inputs(entries[k], samples, seed + k);
    std::vector<outcome> out(inputs.size());
    vt::parallel_for(inputs.size(), 0,
                     [&](std::size_t i) { out[i] = call(entries[k], lib.entry[k], inputs[i]); });
    digest d;
    for (const outcome& o : out) {
      d.add(o.bits);
      d.add(static_cast<std::uint64_t>(o.err));
    }
    std::printf("%-11s %zu %016" PRIx64 "\n", entries[k].name, inputs.size(), d.h);
  }
  return 0;
}
