// Writes the digest of every export's results and errno on the fixed
// inputs, one line per export (see digest_set.hpp), to the file named by
// its argument (standard output without one):
//
//   NAME COUNT DIGEST BLOCKS
//
// DIGEST is the digest of all COUNT calls, BLOCKS four hex digits per block
// of 64 calls. The calls are made in the library's default modes, on a
// thread of their own; nextafter and nexttoward once more, filed as
// NAME/flush, on a thread with flush-to-zero and denormals-are-zero set.
// `cmake --build build --target update-digests` runs this into the file
// the digest test reads.
#include <xmmintrin.h>

#include <cinttypes>
#include <cstdio>
#include <thread>

#include "digest_set.hpp"

int main(int argc, char** argv) {
  using namespace vorna_digests;
  FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "# Digests of every export's results and errno on %zu fixed inputs each.\n"
               "# Written by `cmake --build build --target update-digests`; a commit that changes\n"
               "# a line says which results changed and why.\n",
               kInputsPerExport);
  for (const entry& e : vorna_reliability::exports)
    for (bool flushing : {false, true}) {
      if (flushing && !depends_on_flushing(e)) continue;
      digest d;
      std::size_t count = 0;
      std::thread t([&] {
        if (flushing) _mm_setcsr(_mm_getcsr() | 0x8040u);
        const std::vector<result> r = run(e, inputs_for(e));
        count = r.size();
        d = digest_of(r);
      });
      t.join();
      std::fprintf(out, "%s %zu %016" PRIx64 " %s\n", digest_name(e, flushing).c_str(), count,
                   d.whole, d.blocks.c_str());
    }
  return std::fclose(out) == 0 ? 0 : 1;
}
