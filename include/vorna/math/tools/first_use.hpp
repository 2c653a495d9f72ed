// Tables that are filled by the first call that needs them.
//
// The first call that reaches a function-local static runs the run time's
// guard for it. When several threads arrive at that first fill together,
// the ones that wait do so on a futex, and glibc's futex wait can leave
// EAGAIN in errno. In this library errno belongs to the error reporting
// alone, so the code that reaches such tables is run through a gate: while
// the gate is closed, the call keeps the caller's errno around it; once one
// call has come through (the tables are filled, and stay so), the gate
// costs one acquire load of a flag that is constant-initialised and needs
// no guard of its own.
//
// The code passed through the gate must not report errors itself: its own
// errno writes would be undone on the first pass.
#ifndef VORNA_MATH_TOOLS_FIRST_USE_HPP
#define VORNA_MATH_TOOLS_FIRST_USE_HPP

#include <atomic>
#include <cerrno>

namespace vorna {
namespace math {
namespace tools {

// One gate per Owner (a tag type naming the tables behind it).
template <class Owner>
struct first_use_gate {
  static inline std::atomic<bool> passed{false};

  template <class Reach>
  static auto pass(Reach&& reach) -> decltype(reach()) {
    if (passed.load(std::memory_order_acquire)) return reach();
    const int saved = errno;
    auto result = reach();
    errno = saved;
    passed.store(true, std::memory_order_release);
    return result;
  }
};

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
