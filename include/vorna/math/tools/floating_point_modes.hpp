// The library's own floating-point modes, around every call that computes.
//
// The kernels are written for one arithmetic: the x87 unit rounding to
// nearest at its full 64-bit precision, SSE rounding to nearest without
// flushing subnormal results to zero (FTZ) or reading subnormal operands as
// zero (DAZ), every exception masked. A caller may run in other modes (53-
// or 24-bit x87 precision, another rounding direction, FTZ and DAZ as
// -ffast-math programs do, exceptions unmasked to catch NaNs), and would
// then get other results, hangs in iterations whose exit test relies on
// full precision, or traps on inputs the error contract handles.
//
// So every export that computes runs its kernel through in_library_modes.
// It reads the two control words (fnstcw, stmxcsr; only their control bits
// are compared, never the flags). When both already hold the library's
// modes, the common case, the kernel runs directly. Otherwise the caller's
// x87 environment (control, status and tag words) and MXCSR are saved, the
// library's modes are loaded with the exception flags cleared, the kernel
// runs, and the caller's environment is loaded back exactly, so that no x87
// register stays in use and no exception is left pending.
//
// An export whose kernel executes no SSE instruction that reads MXCSR
// (arithmetic, square roots, compares, conversions, roundings) runs through
// in_library_x87_modes instead, which reads and switches the x87 control
// word alone: stmxcsr costs several times what fnstcw does, and on the
// short paths it is most of the guard's cost (docs/performance.md).
//
// Exception flags. Those the caller had raised stay raised. Of those the
// kernel raises, each is added to the caller's status where the caller has
// that exception masked (as it would have been raised had the caller's own
// arithmetic done the work quietly), and dropped where the caller has it
// unmasked: a flag raised under an unmasked x87 exception would be a
// pending exception that traps at the caller's next x87 instruction. On
// the direct path every exception is masked, so all of the kernel's flags
// stay raised there too: the rule is the same on both paths.
//
// The compiler must not move floating-point work out of the region: GCC
// may move register-only operations (a comparison that raises FE_INVALID
// on a quiet NaN under an unmasked MXCSR, a narrowing to double) across an
// asm statement that does not mention them. So the arguments pass through
// an ordered barrier (tools/barriers.hpp) after the statement that loads
// the library's modes, as operands it may change, and the result through
// one before the restore; every operation on them then lies in between.
#ifndef VORNA_MATH_TOOLS_FLOATING_POINT_MODES_HPP
#define VORNA_MATH_TOOLS_FLOATING_POINT_MODES_HPP

#include <cstdint>
#include <type_traits>

#include "vorna/math/tools/barriers.hpp"

namespace vorna {
namespace math {
namespace tools {

namespace fp_modes {

// x87 control word: exception masks (bits 0-5), precision control (8-9,
// 11 = 64 bits), rounding control (10-11, 00 = nearest). Bit 12 has no
// effect on this processor and bit 6 is reserved (it reads as one).
constexpr std::uint16_t x87_control_bits = 0x0f3f;
constexpr std::uint16_t x87_library_control = 0x033f;
constexpr std::uint16_t x87_library_word = 0x037f;  // as after fninit
constexpr std::uint16_t exception_flags = 0x003f;   // the same six in both units

// MXCSR: flags (bits 0-5), DAZ (6), masks (7-12), rounding (13-14), FTZ
// (15); bits 16-31 are reserved and zero.
constexpr std::uint32_t mxcsr_library = 0x1f80;
constexpr unsigned mxcsr_mask_shift = 7;  // mask of flag k is bit k + 7

// The x87 environment as fnstenv stores it in 32-bit protected mode.
struct x87_environment {
  std::uint16_t control, reserved1, status, reserved2, tags, reserved3;
  std::uint32_t instruction_pointer;
  std::uint16_t code_selector, opcode;
  std::uint32_t operand_pointer;
  std::uint16_t operand_selector, reserved4;
};
static_assert(sizeof(x87_environment) == 28, "the x87 environment is 28 bytes");

#ifdef VORNA_MATH_PLATFORM_ROUTINES
// While an export that reads the caller's flush modes runs under the full
// guard, this thread's caller MXCSR with bit 31 set (a reserved bit, so a
// recorded value is never 0); 0 otherwise. The initial-exec model makes an
// access one load or store relative to the thread pointer.
inline thread_local std::uint32_t recorded_caller_mxcsr __attribute__((tls_model("initial-exec"))) =
    0;
constexpr std::uint32_t recorded_mark = 0x80000000u;
#endif

// The caller's x87 modes, saved by enter() and loaded back by leave().
class caller_x87_modes {
 public:
  void enter() {
    // fnstenv also masks every x87 exception; fnclex clears the flags (and
    // the summary and busy bits) so that leave() sees the kernel's own. The
    // saved tag word is loaded back by leave(), so no value may be on the
    // x87 stack here either: it would be marked in use after the call.
    asm volatile(
        "fnstenv %0\n\t"
        "fnclex\n\t"
        "fldcw %1"
        : "=m"(environment_)
        : "m"(x87_library_word)
        : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  }

  void leave() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status) : : "memory");
    environment_.status = static_cast<std::uint16_t>(
        environment_.status | (status & environment_.control & exception_flags));
    // Loading the caller's tag word marks every x87 register empty, so no
    // value may live in one across this statement.
    asm volatile("fldenv %0"
                 :
                 : "m"(environment_)
                 : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  }

 private:
  x87_environment environment_;
};

// The caller's x87 modes and MXCSR, saved by enter() and loaded back by
// leave().
class caller_modes {
 public:
  explicit caller_modes(std::uint32_t mxcsr) : mxcsr_(mxcsr) {}

  void enter() {
    x87_.enter();
    asm volatile("ldmxcsr %0" : : "m"(mxcsr_library) : "memory");
  }

  void leave() {
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    const std::uint32_t back = mxcsr_ | (mxcsr & (mxcsr_ >> mxcsr_mask_shift) & exception_flags);
    x87_.leave();
    asm volatile("ldmxcsr %0" : : "m"(back) : "memory");
  }

 private:
  caller_x87_modes x87_;
  std::uint32_t mxcsr_;
};

#ifdef VORNA_MATH_PLATFORM_ROUTINES
// Records the caller's MXCSR for the time of one call and puts back what
// was recorded before (a signal handler's call may come in between).
class record_caller_mxcsr {
 public:
  explicit record_caller_mxcsr(std::uint32_t mxcsr) : before_(recorded_caller_mxcsr) {
    recorded_caller_mxcsr = mxcsr | recorded_mark;
  }
  ~record_caller_mxcsr() { recorded_caller_mxcsr = before_; }
  record_caller_mxcsr(const record_caller_mxcsr&) = delete;
  record_caller_mxcsr& operator=(const record_caller_mxcsr&) = delete;

 private:
  std::uint32_t before_;
};
#endif

inline bool x87_in_library_modes_already(std::uint16_t x87) {
  return (x87 & x87_control_bits) == x87_library_control;
}

inline bool in_library_modes_already(std::uint16_t x87, std::uint32_t mxcsr) {
  return x87_in_library_modes_already(x87) &
         ((mxcsr & ~std::uint32_t(exception_flags)) == mxcsr_library);
}

// The kernel has one call site, shared by both paths: with two, the
// compiler keeps it out of line, and the call (a long double argument and
// result through memory) costs more on the short paths than the check.
// The arguments and the result pass through ordered barriers (see above):
// doubles in an SSE register, a long double on the x87 stack (through
// memory it would be stored and loaded again in 80 bits, which costs more
// than the whole check).
//
// The caller's modes are loaded back out of line, with the result passed
// to that function: fldenv marks every x87 register empty, so a long double
// result must be in memory across it, and with the statement inline the
// compiler keeps the result in memory on the direct path too: an 80-bit
// store and load on every call, where the path that switched nothing can
// return it in its register.
template <class R, class Saved>
__attribute__((noinline, cold)) R leave_with(Saved& saved, R r) {
  saved.leave();
  return r;
}
template <class R, class Saved, class F, class... A>
inline R run(F& compute, bool already, Saved& saved, A... a) {
  const bool switching = !__builtin_expect(already, 1);
  if (switching) saved.enter();
  (barrier::ordered(a), ...);
  R r = compute(a...);
  barrier::ordered(r);
  if (switching) return leave_with(saved, r);
  return r;
}

inline void read_control_words(std::uint16_t& x87, std::uint32_t& mxcsr) {
  asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(mxcsr));
}

// The section where each x87-only guard records its address, so that a
// check of the built library (tests/exports/x87_only_check.cpp) can find
// the exports that carry one and follow their code. It is not loaded.
#define VORNA_MATH_X87_ONLY_GUARD_SECTION "vorna_x87_only_guards"

inline void read_x87_control_word(std::uint16_t& x87) {
  asm volatile(
      "1: fnstcw %0\n\t"
      ".pushsection " VORNA_MATH_X87_ONLY_GUARD_SECTION
      ",\"\",@progbits\n\t"
      ".quad 1b\n\t"
      ".popsection"
      : "=m"(x87));
}

// The section where each exact SSE sum (exact_normal_sum and
// exact_normal_difference below) records the address of its addsd or
// subsd, so that the check of the built library can tell that one
// instruction from any other SSE arithmetic. It is not loaded.
#define VORNA_MATH_EXACT_SSE_SUM_SECTION "vorna_exact_sse_sums"

}  // namespace fp_modes

// x + y and x - y by one SSE addsd or subsd, for a kernel under the guard
// of the x87 control word alone, where MXCSR is the caller's. The caller
// guarantees that x and y are normal, finite and not NaNs, and that the
// exact sum is a normal double. Then no field of MXCSR can change the
// result or trap: DAZ and the denormal exception concern subnormal
// operands, of which there are none; the rounding direction and the
// inexact exception concern a rounded result, and the sum is exact; FTZ,
// underflow and overflow concern a result that is subnormal or too large
// for the format, and it is neither; invalid needs a NaN or an infinity.
// The instruction records its address (VORNA_MATH_EXACT_SSE_SUM_SECTION);
// tests/exports/x87_only_check.cpp allows an addsd or subsd there and no
// other MXCSR-reading instruction.
//
// The asm statement of one of them: the instruction, labelled, and its
// address written to the section. The flag "?" puts the record in the
// section group of the code around it: a kernel instantiated in several
// objects is a COMDAT group, of which the linker keeps one copy, and a
// record outside the group would point into a discarded copy (an error of
// the linker).
#define VORNA_MATH_EXACT_SSE_SUM(instruction, x, y)    \
  asm("1: " instruction                                \
      " %1, %0\n\t"                                    \
      ".pushsection " VORNA_MATH_EXACT_SSE_SUM_SECTION \
      ",\"?\",@progbits\n\t.quad 1b\n\t"               \
      ".popsection"                                    \
      : "+x"(x)                                        \
      : "x"(y))

inline double exact_normal_sum(double x, double y) {
  VORNA_MATH_EXACT_SSE_SUM("addsd", x, y);
  return x;
}

inline double exact_normal_difference(double x, double y) {
  VORNA_MATH_EXACT_SSE_SUM("subsd", x, y);
  return x;
}

// compute(a...) in the library's floating-point modes, the caller's
// restored afterwards. The arguments and the result are the export's
// (floats, doubles, long doubles, lgamma_r's sign pointer).
template <class F, class... A>
inline auto in_library_modes(F compute, A... a) -> decltype(compute(a...)) {
  std::uint16_t x87;
  std::uint32_t mxcsr;
  fp_modes::read_control_words(x87, mxcsr);
  fp_modes::caller_modes saved(mxcsr);
  return fp_modes::run<decltype(compute(a...))>(
      compute, fp_modes::in_library_modes_already(x87, mxcsr), saved, a...);
}

// The same for a kernel that executes no SSE instruction reading MXCSR:
// its arithmetic and comparisons are the x87 unit's, and the SSE unit only
// moves the double argument and result (and does bitwise and integer
// work). MXCSR's rounding direction, flush-to-zero, denormals-are-zero and
// exception masks then cannot change a result or raise a trap, so only the
// x87 control word is read (fnstcw, a fraction of the time stmxcsr takes)
// and only the x87 environment is switched and handed back. The kernel
// raises no SSE flag, so the caller's MXCSR is left as it was, flags and
// all. tests/exports/x87_only_check.cpp checks the machine code of every
// export that uses this guard.
//
// With the platform's routines the kernels call code that is not the
// library's own and is not checked, so that build takes the full guard.
template <class F, class... A>
inline auto in_library_x87_modes(F compute, A... a) -> decltype(compute(a...)) {
#ifdef VORNA_MATH_PLATFORM_ROUTINES
  return in_library_modes(compute, a...);
#else
  std::uint16_t x87;
  fp_modes::read_x87_control_word(x87);
  fp_modes::caller_x87_modes saved;
  return fp_modes::run<decltype(compute(a...))>(
      compute, fp_modes::x87_in_library_modes_already(x87), saved, a...);
#endif
}

// For nextafter and nexttoward, whose step from zero (and below the normal
// range) follows the caller's FTZ and DAZ, which the kernel reads with
// caller_mxcsr(). Their comparisons are integer tests on the bits or the
// x87 unit's, their sums the x87 unit's or exact sums of normal doubles
// (exact_normal_sum), so they take the guard of the x87 control word alone: MXCSR is never
// switched, and the register the kernel reads is the caller's own. Reading it there, only on the
// steps that need it, is a plain stmxcsr, whose result depends on no mode; the check of the built
// library allows that one instruction.
//
// With the platform's routines, whose frexp and ldexp of subnormals are
// not the library's, the full guard is kept and the caller's MXCSR is
// recorded for caller_mxcsr() while the kernel runs.
template <class F, class... A>
inline auto in_library_modes_keeping_flush_mode(F compute, A... a) -> decltype(compute(a...)) {
#ifdef VORNA_MATH_PLATFORM_ROUTINES
  std::uint16_t x87;
  std::uint32_t mxcsr;
  fp_modes::read_control_words(x87, mxcsr);
  const fp_modes::record_caller_mxcsr record(mxcsr);
  fp_modes::caller_modes saved(mxcsr);
  return fp_modes::run<decltype(compute(a...))>(
      compute, fp_modes::in_library_modes_already(x87, mxcsr), saved, a...);
#else
  return in_library_x87_modes(compute, a...);
#endif
}

// The calling thread's MXCSR as its caller set it: the register itself
// (the x87-only guard leaves it as the caller set it, and a kernel called
// directly, as the tests do, runs in its caller's modes), or, under the
// full guard of the build with the platform's routines, the value recorded
// on entry.
inline std::uint32_t caller_mxcsr() {
#ifdef VORNA_MATH_PLATFORM_ROUTINES
  const std::uint32_t recorded = fp_modes::recorded_caller_mxcsr;
  if (recorded != 0) return recorded & ~fp_modes::recorded_mark;
#endif
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
