/* Two float square roots for the test of vorna-exhaustive, built without
 * errno (the hardware instruction alone): one correctly rounded, and one
 * whose last bit is flipped on the positive finite inputs whose bit pattern
 * ends in 0x4500, so that the check must find exactly those, each one ulp
 * off. */
#include <stdint.h>
#include <string.h>

float vorna_sqrtf(float x) { return __builtin_sqrtf(x); }

float vorna_planted_sqrtf(float x) {
  uint32_t b, r;
  float y = __builtin_sqrtf(x);
  memcpy(&b, &x, sizeof b);
  if ((b & 0xffffu) == 0x4500u && b < 0x7f800000u) {
    memcpy(&r, &y, sizeof r);
    r ^= 1u;
    memcpy(&y, &r, sizeof y);
  }
  return y;
}
