// A process whose first calls of every export come from threads started by
// another library's constructor before the math library was initialised
// (early_caller.cpp). Exits 0 when every early call gave the result and
// errno that the same call gives once everything is loaded.
#include <cstdio>

extern "C" int early_calls_report();

int main() {
  const int differing = early_calls_report();
  if (differing != 0) std::fprintf(stderr, "%d early calls differ\n", differing);
  return differing == 0 ? 0 : 1;
}
