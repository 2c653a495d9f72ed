// Bit-for-bit equality of results: a NaN equals only the same NaN, and +0
// differs from -0. For long double only the 80 bits of the x87 format count
// (the six bytes of padding are not part of the value).
#ifndef VORNA_TESTS_SUPPORT_SAME_BITS_HPP
#define VORNA_TESTS_SUPPORT_SAME_BITS_HPP

#include <cstring>

namespace vorna {
namespace testing {

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace testing
}  // namespace vorna

#endif
