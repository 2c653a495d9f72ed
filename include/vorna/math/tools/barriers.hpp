// The barriers: empty asm statements that execute nothing and only change
// what the compiler knows. Each is here, under tools::barrier, with the one
// reason the library has for it; no other file of the library writes an
// empty asm (the source checks, scripts/stages/20-source-checks.sh, hold
// it to that).
//
// None changes a value or an operation, so none changes a result. They keep
// the compiler from a transformation that is correct but slower or, under
// the guard of the x87 control word alone, against the rule that the
// exports' code reads no MXCSR (tools/floating_point_modes.hpp,
// docs/architecture.md):
//
// - barrier::value(v): the compiler no longer knows v's value, nor where it
//   came from; v stays in its register class (a float or a double in an SSE
//   register, a long double on the x87 stack, a pointer in a general
//   register). The
//   statement is not volatile: where v is unused, it goes too.
// - barrier::ordered(v): the same, and volatile, so that the compiler keeps
//   it in its place among the other volatile asm statements (the mode
//   guard's loads and stores of the control words): every operation on v
//   then lies on the side of them it is written on.
// - barrier::memory(): the compiler may assume nothing about memory across
//   it, so a load written after it is made after it.
#ifndef VORNA_MATH_TOOLS_BARRIERS_HPP
#define VORNA_MATH_TOOLS_BARRIERS_HPP

namespace vorna {
namespace math {
namespace tools {

namespace barrier {

inline void value(double& v) { asm("" : "+x"(v)); }
inline void value(float& v) { asm("" : "+x"(v)); }
inline void value(long double& v) { asm("" : "+t"(v)); }
template <class T>
inline void value(T*& p) {
  asm("" : "+r"(p));
}

inline void ordered(double& v) { asm volatile("" : "+x"(v)); }
inline void ordered(float& v) { asm volatile("" : "+x"(v)); }
inline void ordered(long double& v) { asm volatile("" : "+t"(v)); }
// The sign pointer of lgamma_r, in a general register.
template <class T>
inline void ordered(T*& p) {
  asm volatile("" : "+r"(p));
}

inline void memory() { asm volatile("" ::: "memory"); }

}  // namespace barrier

// x widened exactly to long double, on the x87 stack, in a form the
// compiler does not see through. Told that a long double is a widened
// double, GCC compares the double instead (on the SSE unit) wherever the
// constant compared with is a double too; the exports guarded for the x87
// control word alone must execute no SSE comparison. The value is the
// same, so no result changes. The statement is barrier::value's, written
// here itself: through the one more inline call, GCC allocated the x87
// registers of atanh and expm1 otherwise (the same operations, another
// order of fxch), and the exports' machine code is kept as measured.
template <class T>
inline long double widened_on_x87(T x) {
  long double w = static_cast<long double>(x);
  asm("" : "+t"(w));  // barrier::value(w), written out: see above
  return w;
}

// A table behind a barrier: the compiler no longer knows its values, so it
// cannot fold a pair of doubles hi + lo (tools/exact_double_pair.hpp) back
// into one ten-byte constant, and loads the two doubles instead.
template <class E, unsigned N>
inline const E (&opaque_table(const E (&table)[N]))[N] {
  const E(*p)[N] = &table;
  barrier::value(p);
  return *p;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
