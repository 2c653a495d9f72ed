// libFuzzer target: every export on arguments taken from the fuzz input,
// under AddressSanitizer and UndefinedBehaviorSanitizer. A broken property
// aborts with the calls that broke it, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> failures = vorna_reliability::check_fuzz_input(data, size);
  if (!failures.empty()) {
    for (const std::string& f : failures) std::fprintf(stderr, "property broken: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
