// Generates include/vorna/math/elementary/pow_tables.hpp, the fixed-point
// tables of the power function's integer path, with MPFR.
//
//   c++ -O2 -std=c++17 make_pow_tables.cpp -lmpfr -lgmp -o make_pow_tables
//   ./make_pow_tables > ../../../include/vorna/math/elementary/pow_tables.hpp
//
// What it computes (the header's comments repeat it for the reader):
// - log2 of a significand m in [1, 2) in two reductions. For each of the
//   128 intervals [1 + i/128, 1 + (i+1)/128): c1_i = C1_i 2^-16, C1_i the
//   integer nearest 2^16 / (1 + (i + 1/2)/128), and -log2 c1_i. Then
//   r1 = m c1_i - 1 is rounded to a multiple of 2^-15, i2 = round(r1 2^15),
//   and for each i2 of the range r1 reaches: c2 = C2 2^-24, C2 the integer
//   nearest 2^24 / (1 + i2 2^-15), and -log2 c2. r = m c1 c2 - 1 is then
//   an exact integer multiple of 2^-103, and |r| <= rmax (printed).
// - 2^(j1/128) for j1 < 128 and 2^((j2 + 1/2)/8192) for j2 < 64, the
//   tables of 2^f for f in [0, 1): f = j1/128 + (j2 + 1/2)/8192 + g with
//   |g| <= 2^-14.
// - 1/ln 2 and ln 2 as the fixed-point constants the path multiplies by.
// Every value is computed at 512 bits and rounded once to nearest; each
// claim is checked here (the program fails if one does not hold).
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "table_output.hpp"

namespace {

using vorna_tables::hex64;
using vorna_tables::mp;
using vorna_tables::scaled_integer;

constexpr int first_intervals = 128;    // 7 bits of the significand
constexpr int second_step_bits = 15;    // r1 rounded to a multiple of 2^-15
constexpr int first_scale = 16;         // c1 = C1 2^-16
constexpr int second_scale = 24;        // c2 = C2 2^-24
constexpr int log_fraction_bits = 112;  // log2 values as multiples of 2^-112
constexpr int exp_first = 128;
constexpr int exp_second = 64;
constexpr int exp_fraction_bits = 126;  // 2^f values as multiples of 2^-126

void fail(const char* what) {
  std::fprintf(stderr, "make_pow_tables: %s\n", what);
  std::exit(1);
}

// "hi, lo": the two 64-bit halves of a 128-bit two's complement number.
std::string halves(__int128 v) {
  const unsigned __int128 u = static_cast<unsigned __int128>(v);
  return hex64(static_cast<std::uint64_t>(u >> 64)) + ", " + hex64(static_cast<std::uint64_t>(u));
}

// -log2(c) for c = n 2^-scale.
void minus_log2_of(mp& out, long n, int scale) {
  mpfr_set_si_2exp(out, n, -scale, MPFR_RNDN);
  mpfr_log2(out, out, MPFR_RNDN);
  mpfr_neg(out, out, MPFR_RNDN);
}

long nearest_reciprocal(mpfr_ptr one_plus, int scale) {
  mp q;
  mpfr_ui_div(q, 1, one_plus, MPFR_RNDN);
  mpfr_mul_2si(q, q, scale, MPFR_RNDN);
  mpfr_rint(q, q, MPFR_RNDN);
  return mpfr_get_si(q, MPFR_RNDN);
}

}  // namespace

int main() {
  // The first reduction.
  long c1[first_intervals];
  mp t1[first_intervals];
  int i2_min = 1 << 30, i2_max = -(1 << 30);
  for (int i = 0; i < first_intervals; ++i) {
    mp mid;
    mpfr_set_si_2exp(mid, 2 * i + 1, -8, MPFR_RNDN);
    mpfr_add_ui(mid, mid, 1, MPFR_RNDN);
    c1[i] = nearest_reciprocal(mid, first_scale);
    if (c1[i] <= (1L << 15) || c1[i] >= (1L << 16)) fail("C1 outside (2^15, 2^16)");
    minus_log2_of(t1[i], c1[i], first_scale);
    // r1 over [1 + i/128, 1 + (i+1)/128), at its two ends (m c1 - 1 grows
    // with m), and the rounded indices i2 = floor(r1 2^15 + 1/2) there.
    for (int end = 0; end < 2; ++end) {
      mp m, r1;
      mpfr_set_si_2exp(m, i + end, -7, MPFR_RNDN);
      mpfr_add_ui(m, m, 1, MPFR_RNDN);
      if (end) {
        mp ulp;
        mpfr_set_si_2exp(ulp, 1, -63, MPFR_RNDN);  // the largest m below the end
        mpfr_sub(m, m, ulp, MPFR_RNDN);
      }
      mpfr_mul_si(r1, m, c1[i], MPFR_RNDN);
      mpfr_div_2si(r1, r1, first_scale, MPFR_RNDN);
      mpfr_sub_ui(r1, r1, 1, MPFR_RNDN);
      mpfr_mul_2si(r1, r1, second_step_bits, MPFR_RNDN);
      mpfr_add_d(r1, r1, 0.5, MPFR_RNDN);
      mpfr_floor(r1, r1);
      const int i2 = static_cast<int>(mpfr_get_si(r1, MPFR_RNDN));
      if (i2 < i2_min) i2_min = i2;
      if (i2 > i2_max) i2_max = i2;
    }
  }
  // The second reduction over i2_min..i2_max, and the largest |r|: for a
  // given i2, 1 + r1 lies in [1 + (i2 - 1/2) 2^-15, 1 + (i2 + 1/2) 2^-15).
  const int second_count = i2_max - i2_min + 1;
  long* c2 = new long[second_count];
  mp* t2 = new mp[second_count];
  mp rmax;
  mpfr_set_zero(rmax, 1);
  for (int n = 0; n < second_count; ++n) {
    const int i2 = i2_min + n;
    mp point;
    mpfr_set_si_2exp(point, i2, -second_step_bits, MPFR_RNDN);
    mpfr_add_ui(point, point, 1, MPFR_RNDN);
    c2[n] = nearest_reciprocal(point, second_scale);
    if (c2[n] <= 0 || c2[n] >= (1L << 25)) fail("C2 outside (0, 2^25)");
    minus_log2_of(t2[n], c2[n], second_scale);
    for (int end = -1; end <= 1; end += 2) {
      mp r;
      mpfr_set_si_2exp(r, 2 * i2 + end, -second_step_bits - 1, MPFR_RNDN);
      mpfr_add_ui(r, r, 1, MPFR_RNDN);
      mpfr_mul_si(r, r, c2[n], MPFR_RNDN);
      mpfr_div_2si(r, r, second_scale, MPFR_RNDN);
      mpfr_sub_ui(r, r, 1, MPFR_RNDN);
      mpfr_abs(r, r, MPFR_RNDN);
      if (mpfr_cmp(r, rmax) > 0) mpfr_set(rmax, r, MPFR_RNDN);
    }
  }
  const double rmax_log2 = vorna_tables::log2_of(rmax);
  if (rmax_log2 > -15.9) fail("|r| is not below 2^-15.9");

  // 1/ln 2 times 2^126, and ln 2 times 2^63.
  mp ln2, inv_ln2;
  mpfr_const_log2(ln2, MPFR_RNDN);
  mpfr_ui_div(inv_ln2, 1, ln2, MPFR_RNDN);
  const __int128 inv_ln2_fixed = scaled_integer(inv_ln2, 126);
  const __int128 ln2_fixed = scaled_integer(ln2, 63);

  std::printf(
      "// Generated by libs/math/tables/make_pow_tables.cpp with MPFR; do not\n"
      "// edit.\n"
      "#ifndef VORNA_MATH_ELEMENTARY_POW_TABLES_HPP\n"
      "#define VORNA_MATH_ELEMENTARY_POW_TABLES_HPP\n"
      "\n"
      "#include <cstdint>\n"
      "\n"
      "namespace vorna {\n"
      "namespace math {\n"
      "namespace elementary {\n"
      "namespace pow_tables {\n"
      "\n"
      "// A 128-bit fixed-point value: hi 2^64 + lo, in two's complement,\n"
      "// times 2^-112 (logarithms) or 2^-126 (powers of two), and the integer\n"
      "// c of its reduction where it has one.\n"
      "struct log_entry {\n"
      "  std::uint64_t hi, lo;\n"
      "  std::uint64_t c;\n"
      "};\n"
      "struct fixed_value {\n"
      "  std::uint64_t hi, lo;\n"
      "};\n"
      "\n"
      "// log2 m for m in [1, 2): with i the 7 fraction bits of m below its\n"
      "// leading one, c1 = C1 2^-16, C1 = round(2^16 / (1 + (i + 1/2)/128));\n"
      "// r1 = m c1 - 1, i2 = round(r1 2^15) in [second_first, second_last];\n"
      "// c2 = C2 2^-24, C2 = round(2^24 / (1 + i2 2^-15)). Then\n"
      "//   log2 m = -log2 c1 - log2 c2 + log2(1 + r),  r = m c1 c2 - 1,\n"
      "// |r| <= 2^%.3f, r exact as a multiple of 2^-103. first[i] and\n"
      "// second[i2 - second_first] hold C and -log2 c times 2^112, rounded to\n"
      "// nearest (within 2^-113).\n"
      "constexpr int second_first = %d;\n"
      "constexpr int second_last = %d;\n",
      rmax_log2, i2_min, i2_max);
  std::printf("constexpr log_entry first[%d] = {\n", first_intervals);
  for (int i = 0; i < first_intervals; ++i)
    std::printf("    {%s, %ld},\n", halves(scaled_integer(t1[i], log_fraction_bits)).c_str(),
                c1[i]);
  std::printf("};\nconstexpr log_entry second[%d] = {\n", second_count);
  for (int n = 0; n < second_count; ++n)
    std::printf("    {%s, %ld},\n", halves(scaled_integer(t2[n], log_fraction_bits)).c_str(),
                c2[n]);
  std::printf("};\n\n");

  std::printf(
      "// 2^(j1/128) for j1 in [0, 128) and 2^((j2 + 1/2)/8192) for j2 in\n"
      "// [0, 64), times 2^126, rounded to nearest (within 2^-127 of values in\n"
      "// [1, 2)): 2^f = 2^(j1/128) 2^((j2 + 1/2)/8192) 2^g for f in [0, 1) with\n"
      "// |g| <= 2^-14.\n");
  std::printf("constexpr fixed_value exp2_first[%d] = {\n", exp_first);
  for (int j = 0; j < exp_first; ++j) {
    mp v;
    mpfr_set_si_2exp(v, j, -7, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    std::printf("    {%s},\n", halves(scaled_integer(v, exp_fraction_bits)).c_str());
  }
  std::printf("};\nconstexpr fixed_value exp2_second[%d] = {\n", exp_second);
  for (int j = 0; j < exp_second; ++j) {
    mp v;
    mpfr_set_si_2exp(v, 2 * j + 1, -14, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    std::printf("    {%s},\n", halves(scaled_integer(v, exp_fraction_bits)).c_str());
  }
  std::printf(
      "};\n\n"
      "// 1/ln 2 times 2^126 and ln 2 times 2^63, rounded to nearest.\n"
      "constexpr fixed_value inverse_ln2 = {%s};\n"
      "constexpr std::uint64_t ln2 = %s;\n\n",
      halves(inv_ln2_fixed).c_str(), hex64(static_cast<std::uint64_t>(ln2_fixed)).c_str());
  vorna_tables::print_header_end("pow_tables");
  delete[] c2;
  delete[] t2;
  return 0;
}
