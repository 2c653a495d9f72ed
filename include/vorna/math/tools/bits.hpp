// The bit patterns of a float, a double and of an x87 extended long double, read and
// written without aliasing: the one place where the library takes a
// floating-point value apart into its bits or puts one together from them.
//
// float: sign in bit 31, 8 exponent bits (bias 127), 23 fraction bits.
// double: sign in bit 63, 11 exponent bits (bias 1023), 52 fraction bits.
// long double: a 64-bit significand with its leading bit explicit, then a
// 16-bit word of sign and 15 exponent bits (bias 16383), in the low ten
// bytes of a 16-byte object.
#ifndef VORNA_MATH_TOOLS_BITS_HPP
#define VORNA_MATH_TOOLS_BITS_HPP

#include <cstdint>
#include <cstring>

namespace vorna {
namespace math {
namespace tools {

// float: sign in bit 31, 8 exponent bits (bias 127), 23 fraction bits.
inline std::uint32_t bits_of(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline float float_of(std::uint32_t b) {
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

inline std::uint64_t bits_of(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline double double_of(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The bits of a long double.
struct extended_bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};

// Three reads of a long double's bits, which differ only in the loads they
// leave the processor. An x87 store that has just written x (the kernels
// form their arguments in x87 registers just before a routine reads their
// bits) is forwarded to a load that lies within its ten bytes before the
// store completes; a load that reaches past them cannot be served, and
// waits until the store has completed, that is until everything before it
// in program order has finished (in the recurrence of lgamma each step's
// logarithm waited so for the step before). A read of the word of sign and
// exponent as part of the 16-byte object is what the compiler makes such a
// load of: it merges the 2-byte read into a 4- or 8-byte load at offset 8.
// The three give the same bits. Each place keeps the read whose machine
// code was measured best there (docs/performance.md); put one in place of
// another and the code of the exports that use it changes.
//
// bits_of: the loads are the compiler's, from x's image wherever it is. For
// a value that no x87 store has just written (the scalings and roundings of
// tools/exact_scaling.hpp, the tests on an argument's bits).
inline extended_bits bits_of(long double x) {
  extended_bits b;
  std::memcpy(&b.significand, &x, sizeof b.significand);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof b.sign_exponent);
  return b;
}

// stored_bits: from x's image in memory, by an 8-byte load of the first
// eight bytes and a 2-byte load of the last two, both within the ten bytes
// a pending x87 store writes; the 2-byte load is written out, so that the
// compiler cannot widen it. The word is given as an int, as the load leaves
// it.
inline void stored_bits(long double x, std::uint64_t& significand, int& sign_exponent) {
  typedef std::uint16_t __attribute__((may_alias)) aliasing_uint16;
  std::memcpy(&significand, &x, sizeof significand);
  unsigned word;
  const auto* last_two =
      reinterpret_cast<const aliasing_uint16*>(reinterpret_cast<const char*>(&x) + 8);
  asm("movzwl %1, %0" : "=r"(word) : "m"(*last_two));
  sign_exponent = static_cast<int>(word);
}

// register_bits: the same from an image of x stored here, from the x87
// register, into a buffer of exactly ten bytes. Where x already has an
// image in memory, the compiler may read stored_bits' loads from a copy of
// it that it made with wider moves (a 4-byte load at offset 8 among them),
// with the same wait; this costs one more ten-byte store where the image
// was not copied.
inline void register_bits(long double x, std::uint64_t& significand, int& sign_exponent) {
  unsigned char image[10];
  asm("fstpt %0" : "=m"(image) : "t"(x) : "st");
  std::uint16_t word;
  std::memcpy(&significand, image, sizeof significand);
  std::memcpy(&word, image + 8, sizeof word);
  sign_exponent = word;
}

// The one write: the ten bytes into x, whose value they replace (the six
// bytes above them are not part of the value and are left as they are);
// long_double_of(b) is a new long double with those bits and the six bytes
// cleared. The parts are taken by reference: taken as values, they made GCC
// allocate the registers of pow's integer path otherwise.
inline void set_bits(long double& x, const std::uint64_t& significand,
                     const std::uint16_t& sign_exponent) {
  std::memcpy(&x, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &sign_exponent, sizeof sign_exponent);
}
inline long double long_double_of(const extended_bits& b) {
  long double x = 0;
  set_bits(x, b.significand, b.sign_exponent);
  return x;
}

// An integer that orders non-NaN doubles as their values are ordered: the
// magnitude bits, negated for a negative sign. +0 and -0 both give 0, as
// they compare equal; subnormals keep their own places, whatever the
// floating-point modes.
inline std::int64_t ordered_key(double x) {
  const std::uint64_t b = bits_of(x);
  const std::int64_t magnitude = static_cast<std::int64_t>(b & 0x7fffffffffffffffULL);
  return (b >> 63) ? -magnitude : magnitude;
}

// ordered_key for floats.
inline std::int32_t ordered_key(float x) {
  const std::uint32_t b = bits_of(x);
  const std::int32_t magnitude = static_cast<std::int32_t>(b & 0x7fffffffu);
  return (b >> 31) ? -magnitude : magnitude;
}

// ordered_key for long doubles whose encoding is canonical (the explicit
// leading bit set exactly where the exponent field is not zero): exponent
// field and significand side by side order the magnitudes, and +0 and -0
// both give 0.
inline __int128 ordered_key(long double x) {
  const extended_bits b = bits_of(x);
  const __int128 magnitude =
      (static_cast<__int128>(b.sign_exponent & 0x7fff) << 64) | b.significand;
  return (b.sign_exponent & 0x8000) ? -magnitude : magnitude;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
