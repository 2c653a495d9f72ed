// The fuzz input format and the check of one input, shared by the libFuzzer
// target and by the unit test that replays the committed corpus and every
// input the fuzzer has ever found fault with.
//
// An input is read as little-endian fields, missing bytes being zero:
//   bytes  0-7   x, a double
//   bytes  8-15  y, a double (the second argument of the two-argument exports)
//   bytes 16-25  nexttoward's direction, an x87 extended value as it lies in
//                memory: 64-bit significand, then sign and exponent; when
//                the input is shorter, the direction is y widened
//   byte  26     which errno value the second call of each check starts with
// Every export is called on these arguments; the direction may be any
// 80-bit pattern, the formats the x87 rejects included, and is the argument
// of the long double exports of one argument too.
#ifndef VORNA_TESTS_FUZZ_FUZZ_INPUT_HPP
#define VORNA_TESTS_FUZZ_FUZZ_INPUT_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "export_table.hpp"
#include "hostile_inputs.hpp"
#include "invariants.hpp"

namespace vorna_reliability {

constexpr std::size_t kFuzzInputSize = 27;

inline args decode_fuzz_input(const std::uint8_t* data, std::size_t size, int& sentinel) {
  std::uint8_t bytes[kFuzzInputSize] = {};
  std::memcpy(bytes, data, size < kFuzzInputSize ? size : kFuzzInputSize);
  args a;
  std::memcpy(&a.x, bytes, 8);
  std::memcpy(&a.y, bytes + 8, 8);
  if (size >= 26) {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, bytes + 16, 8);
    std::memcpy(&sign_exponent, bytes + 24, 2);
    a.toward = make_extended(sign_exponent, significand);
  } else {
    a.toward = a.y;
  }
  sentinel = errno_sentinels[bytes[26] % (sizeof errno_sentinels / sizeof errno_sentinels[0])];
  return a;
}

// Every export on the decoded arguments, and every long double export of
// one argument on the direction as well, which may be any 80-bit pattern;
// the failures found, if any.
inline std::vector<std::string> check_fuzz_input(const std::uint8_t* data, std::size_t size) {
  int sentinel = 0;
  const args a = decode_fuzz_input(data, size, sentinel);
  checker check;
  for (const entry& e : exports) check.check_call(e, a, sentinel);
  for (const entry& e : exports) check.check_extended_call(e, a.toward, sentinel);
  return check.failures();
}

}  // namespace vorna_reliability

#endif
