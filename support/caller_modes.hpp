// The floating-point modes a caller can leave set when it calls an export:
// x87 precision and rounding control, SSE rounding, flush-to-zero,
// denormals-are-zero, and which exceptions are unmasked in each unit. The
// digest test runs every export under each of them, and vorna-compare-exports
// compares two builds under a chosen few.
#ifndef VORNA_MATH_SUPPORT_CALLER_MODES_HPP
#define VORNA_MATH_SUPPORT_CALLER_MODES_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace vorna {
namespace testing {

// One caller mode; unmasked bit k is the exception of flag k: invalid,
// denormal, divide by zero, overflow, underflow, inexact.
struct caller_mode {
  int precision_bits = 64;  // 24, 53, 64
  int x87_rounding = 0;     // 0 nearest, 1 down, 2 up, 3 toward zero
  int sse_rounding = 0;
  bool ftz = false, daz = false;
  unsigned x87_unmasked = 0, sse_unmasked = 0;

  std::uint16_t x87_word() const {
    const std::uint16_t precision = precision_bits == 24   ? 0x000
                                    : precision_bits == 53 ? 0x200
                                                           : 0x300;
    return static_cast<std::uint16_t>(0x0040 | (0x3f & ~x87_unmasked) | precision |
                                      (x87_rounding << 10));
  }
  std::uint32_t mxcsr() const {
    return ((0x3fu & ~sse_unmasked) << 7) | (static_cast<unsigned>(sse_rounding) << 13) |
           (ftz ? 0x8000u : 0u) | (daz ? 0x40u : 0u);
  }
  bool flushing() const { return ftz || daz; }
  bool traps() const { return x87_unmasked != 0 || sse_unmasked != 0; }
  std::string name() const {
    static const char* const rounding[] = {"nearest", "down", "up", "toward zero"};
    const auto unmasked = [](const char* unit, unsigned m) {
      return m == 0      ? std::string()
             : m == 0x3f ? std::string(", ") + unit + " exceptions unmasked"
                         : std::string(", ") + unit + " unmasked 0x" + "0123456789abcdef"[m >> 4] +
                               "0123456789abcdef"[m & 15];
    };
    return "x87 " + std::to_string(precision_bits) + " bits " + rounding[x87_rounding] + ", SSE " +
           rounding[sse_rounding] + (ftz ? ", FTZ" : "") + (daz ? ", DAZ" : "") +
           unmasked("x87", x87_unmasked) + unmasked("SSE", sse_unmasked);
  }
};

// Every combination of precision, both rounding directions and the two
// flush modes, with every exception masked and with every one unmasked;
// then each exception unmasked alone in one unit, where the kernel's flags
// must be merged into the caller's status exception by exception.
inline std::vector<caller_mode> every_mode() {
  std::vector<caller_mode> out;
  for (unsigned unmasked : {0u, 0x3fu})
    for (int p : {24, 53, 64})
      for (int xr = 0; xr < 4; ++xr)
        for (int sr = 0; sr < 4; ++sr)
          for (int f = 0; f < 2; ++f)
            for (int d = 0; d < 2; ++d)
              out.push_back({p, xr, sr, f != 0, d != 0, unmasked, unmasked});
  for (unsigned k = 0; k < 6; ++k) {
    out.push_back({64, 0, 0, false, false, 1u << k, 0});
    out.push_back({53, 0, 0, false, false, 0, 1u << k});
  }
  return out;
}

// Sets the thread's x87 control word and MXCSR, with the x87 flags cleared
// first so that no exception left pending fires on the load.
inline void load_modes(std::uint16_t x87, std::uint32_t mxcsr) {
  asm volatile("fclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87), "m"(mxcsr));
}
inline void load_modes(const caller_mode& m) { load_modes(m.x87_word(), m.mxcsr()); }

// Back to the defaults (64 bits, nearest, every exception masked) with an
// empty x87 register stack and no flag raised.
inline void reset_modes() {
  asm volatile("fninit");
  load_modes(0x037f, 0x1f80);
}

}  // namespace testing
}  // namespace vorna

#endif
