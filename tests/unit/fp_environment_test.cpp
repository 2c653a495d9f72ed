// The caller's floating-point environment belongs to the caller. A call
// may raise exception flags (its arithmetic is inexact, overflows,
// underflows; that is the ordinary side effect of computing), but it must
// leave the control state as it found it: the x87 control word (rounding
// mode, precision control, exception masks), the MXCSR control bits
// (rounding mode, flush-to-zero, denormals-are-zero, masks), and every
// exception flag that was already raised when the call began, in both
// units. A library that sets its own rounding or precision and restores it
// on the wrong path, or that clears the flags to inspect them, fails here.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "export_table.hpp"
#include "hostile_inputs.hpp"
#include "invariants.hpp"
#include "watchdog.hpp"

namespace {

using namespace vorna_reliability;

// x87 control word fields: exception masks (bits 0-5), precision control
// (bits 8-9: 00 single, 10 double, 11 extended) and rounding control (bits
// 10-11: 00 nearest, 01 down, 10 up, 11 toward zero).
constexpr std::uint16_t kX87Masks = 0x003f;
constexpr std::uint16_t kPrecision24 = 0x0000, kPrecision53 = 0x0200, kPrecision64 = 0x0300;
constexpr std::uint16_t kX87Nearest = 0x0000, kX87Down = 0x0400, kX87Up = 0x0800, kX87Zero = 0x0c00;
constexpr std::uint16_t kX87Fixed = 0x0040;  // a reserved bit that reads as one

// The six exception flags, bits 0-5 of the x87 status word and of MXCSR
// alike: invalid, denormal operand, divide by zero, overflow, underflow,
// inexact.
constexpr unsigned kFlags = 0x003f;

// MXCSR: flags (bits 0-5), denormals-are-zero (6), masks (7-12), rounding
// (13-14, same encoding as the x87), flush-to-zero (15).
constexpr unsigned kSseMasks = 0x1f80;
constexpr unsigned kSseDaz = 0x0040, kSseFtz = 0x8000;

std::uint16_t x87_control() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void set_x87_control(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }
std::uint16_t x87_status() {
  std::uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

// Sets the six x87 exception flags without raising anything: the status
// word is rewritten through the stored environment. The error-summary bit
// stays clear, as it is when the flags were raised under masks.
void raise_x87_flags() {
  struct {
    std::uint16_t control, r1, status, r2, tags, r3;
    std::uint32_t ip;
    std::uint16_t cs, opcode;
    std::uint32_t dp;
    std::uint16_t ds, r4;
  } env;
  static_assert(sizeof env == 28, "the x87 protected-mode environment is 28 bytes");
  asm volatile("fnstenv %0" : "=m"(env));
  env.status = static_cast<std::uint16_t>((env.status & ~0x00ffu) | kFlags);
  asm volatile("fldenv %0" : : "m"(env));
}

// The caller's settings for one row of the table, restored when it ends.
class caller_environment {
 public:
  caller_environment(std::uint16_t x87, unsigned mxcsr)
      : saved_x87_(x87_control()), saved_sse_(_mm_getcsr()) {
    set_x87_control(x87);
    _mm_setcsr(mxcsr);
  }
  ~caller_environment() {
    set_x87_control(saved_x87_);
    _mm_setcsr(saved_sse_);
  }

 private:
  std::uint16_t saved_x87_;
  unsigned saved_sse_;
};

struct setting {
  const char* name;
  std::uint16_t x87;  // control word
  unsigned sse;       // MXCSR control bits
  int round;          // what fegetround must report
};

std::uint16_t x87(std::uint16_t precision, std::uint16_t rounding) {
  return static_cast<std::uint16_t>(kX87Fixed | kX87Masks | precision | rounding);
}
unsigned sse(unsigned rounding_field, unsigned extra = 0) {
  return kSseMasks | (rounding_field << 3) | extra;  // x87 bits 10-11 map to MXCSR 13-14
}

const setting kSettings[] = {
    {"default", x87(kPrecision64, kX87Nearest), sse(kX87Nearest), FE_TONEAREST},
    {"down", x87(kPrecision64, kX87Down), sse(kX87Down), FE_DOWNWARD},
    {"up", x87(kPrecision64, kX87Up), sse(kX87Up), FE_UPWARD},
    {"toward zero", x87(kPrecision64, kX87Zero), sse(kX87Zero), FE_TOWARDZERO},
    {"double precision", x87(kPrecision53, kX87Nearest), sse(kX87Nearest), FE_TONEAREST},
    {"single precision", x87(kPrecision24, kX87Nearest), sse(kX87Nearest), FE_TONEAREST},
    {"single precision, up", x87(kPrecision24, kX87Up), sse(kX87Up), FE_UPWARD},
    {"double precision, toward zero", x87(kPrecision53, kX87Zero), sse(kX87Zero), FE_TOWARDZERO},
    {"flush-to-zero", x87(kPrecision64, kX87Nearest), sse(kX87Nearest, kSseFtz), FE_TONEAREST},
    {"denormals-are-zero, down", x87(kPrecision64, kX87Down), sse(kX87Down, kSseDaz), FE_DOWNWARD},
    {"both, toward zero, double precision", x87(kPrecision53, kX87Zero),
     sse(kX87Zero, kSseFtz | kSseDaz), FE_TOWARDZERO},
};

// Special values, each as x and paired with every other as y, and
// ordinary values of every size.
std::vector<args> inputs() {
  std::vector<args> out;
  const std::vector<double> specials = special_doubles();
  const std::vector<long double> directions = special_directions();
  for (std::size_t i = 0; i < specials.size(); ++i)
    for (std::size_t j = 0; j < specials.size(); j += 5)
      out.push_back({specials[i], specials[(i + j) % specials.size()],
                     directions[(i + j) % directions.size()]});
  const std::vector<double> mid = random_moderate(512, -40, 14, 0xfe0001);
  for (std::size_t i = 0; i < mid.size(); ++i)
    out.push_back({mid[i], mid[(i + 1) % mid.size()], direction_near(mid[i], i)});
  return out;
}

std::string call_text(const setting& s, const entry& e, const args& a, const char* what) {
  char buf[224];
  std::snprintf(buf, sizeof buf, "[%s] %s(%a, %a, %La): %s", s.name, e.name, a.x, a.y, a.toward,
                what);
  return buf;
}

// Calls e on every input under the caller setting s and returns what the
// calls did to the control words (and to errno's codes). The setting is
// restored after a call that changed it, so one fault is reported once.
std::vector<std::string> control_faults(const setting& s, const entry& e,
                                        const std::vector<args>& in, watchdog& dog) {
  std::vector<std::string> out;
  caller_environment env(s.x87, s.sse);
  for (const args& a : in) {
    dog.note(0, e.name, a.x, a.y);
    const outcome o = probe(e, a, 0);
    const std::uint16_t cw = x87_control();
    const unsigned csr = _mm_getcsr() & ~kFlags;
    if (cw != s.x87 || csr != s.sse) {
      char what[96];
      std::snprintf(what, sizeof what, "x87 control 0x%04x, MXCSR control 0x%04x", cw, csr);
      out.push_back(call_text(s, e, a, what));
      set_x87_control(s.x87);
      _mm_setcsr(s.sse);
    }
    if (o.error != 0 && o.error != EDOM && o.error != ERANGE)
      out.push_back(call_text(s, e, a, "errno neither EDOM nor ERANGE"));
  }
  return out;
}

// Calls e on every input with all six flags raised in both units before
// each call, and returns the calls after which some flag was gone.
std::vector<std::string> cleared_flags(const entry& e, const std::vector<args>& in, watchdog& dog) {
  std::vector<std::string> out;
  for (const args& a : in) {
    raise_x87_flags();
    _mm_setcsr(_mm_getcsr() | kFlags);
    dog.note(0, e.name, a.x, a.y);
    probe(e, a, 0);
    const unsigned x87_flags = x87_status() & kFlags;
    const unsigned sse_flags = _mm_getcsr() & kFlags;
    if (x87_flags != kFlags || sse_flags != kFlags) {
      char what[96];
      std::snprintf(what, sizeof what, "flags left: x87 0x%02x, SSE 0x%02x of 0x3f", x87_flags,
                    sse_flags);
      out.push_back(call_text(kSettings[0], e, a, what));
    }
  }
  asm volatile("fnclex");
  _mm_setcsr(_mm_getcsr() & ~kFlags);
  return out;
}

void report(const std::vector<std::string>& faults, std::size_t& shown) {
  for (const std::string& f : faults)
    if (shown++ < 20) ADD_FAILURE() << f;
}

// Under every caller setting, every export on every input leaves the
// control words as they were, and still reports through errno only with
// its two codes. The results themselves may differ from the default mode's
// (the kernels are designed for round-to-nearest at full precision); they
// must still come back, which the watchdog sees to.
TEST(FpEnvironment, CallerControlWordsSurviveEveryCall) {
  const std::vector<args> in = inputs();
  watchdog dog(1);
  std::size_t faults = 0;
  for (const setting& s : kSettings) {
    {
      // The row is really in force, or the test would prove nothing.
      caller_environment env(s.x87, s.sse);
      ASSERT_EQ(x87_control(), s.x87) << s.name;
      ASSERT_EQ(_mm_getcsr() & ~kFlags, s.sse) << s.name;
      ASSERT_EQ(std::fegetround(), s.round) << s.name;
    }
    for (const entry& e : exports) report(control_faults(s, e, in, dog), faults);
  }
  dog.retire(0);
  EXPECT_EQ(faults, 0u);
}

// Flags the caller had raised before the call are the caller's: no call
// may clear them, in the x87 status word or in MXCSR.
TEST(FpEnvironment, RaisedExceptionFlagsAreKept) {
  const std::vector<args> in = inputs();
  watchdog dog(1);
  std::size_t faults = 0;
  for (const entry& e : exports) report(cleared_flags(e, in, dog), faults);
  dog.retire(0);
  EXPECT_EQ(faults, 0u);
}

// The checks above see the faults they look for: stand-ins that change the
// rounding mode, the precision control or flush-to-zero without restoring
// them, or that clear the flags, are all caught.
TEST(FpEnvironment, ChecksCatchPlantedFaults) {
  const std::vector<args> one = {{1.5, 2.0, 2.0L}};
  watchdog dog(1);
  const entry changes_rounding = {
      "round", fn::round, 1, result_kind::real, true, [](const args& a) {
        std::fesetround(FE_UPWARD);
        return bits_of(a.x);
      }};
  const entry changes_precision = {"cbrt", fn::cbrt, 1, result_kind::real, true, [](const args& a) {
                                     set_x87_control(x87(kPrecision53, kX87Nearest));
                                     return bits_of(a.x);
                                   }};
  const entry sets_flush = {"hypot", fn::hypot, 2, result_kind::real, true, [](const args& a) {
                              _mm_setcsr(_mm_getcsr() | kSseFtz);
                              return bits_of(a.x);
                            }};
  const entry clears_flags = {"expm1", fn::expm1, 1, result_kind::real, true, [](const args& a) {
                                std::feclearexcept(FE_INEXACT);
                                return bits_of(a.x);
                              }};
  for (const entry* e : {&changes_rounding, &changes_precision, &sets_flush})
    EXPECT_FALSE(control_faults(kSettings[0], *e, one, dog).empty()) << e->name;
  const entry harmless = {"trunc",           fn::trunc, 1,
                          result_kind::real, true,      [](const args& a) { return bits_of(a.x); }};
  EXPECT_TRUE(control_faults(kSettings[0], harmless, one, dog).empty());
  EXPECT_TRUE(cleared_flags(harmless, one, dog).empty());
  EXPECT_FALSE(cleared_flags(clears_flags, one, dog).empty());
  dog.retire(0);
}

}  // namespace
