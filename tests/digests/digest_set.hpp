// The fixed inputs of the result digests, and the digest itself.
//
// Every export is called on the same inputs in the same order: special
// values, the neighbours of every point where a kernel changes method or
// declares an error, every power of two with its neighbours, and random
// arguments from a fixed-seed generator (written out here, so that the
// inputs do not depend on the standard library's distributions). The digest
// of an export folds each result's bits and the errno the call left (errno
// is 0 before each call); one changed bit changes it. Beside the whole
// digest, each block of inputs has a short digest of its own, so that a
// change can be traced to the inputs it lies among.
#ifndef VORNA_TESTS_DIGESTS_DIGEST_SET_HPP
#define VORNA_TESTS_DIGESTS_DIGEST_SET_HPP

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "export_table.hpp"
#include "hostile_inputs.hpp"

namespace vorna_digests {

using vorna_reliability::args;
using vorna_reliability::bits_of;
using vorna_reliability::entry;
using vorna_reliability::from_bits;

constexpr std::size_t kInputsPerExport = 131072;
constexpr std::size_t kBlock = 64;  // inputs per block digest

// A small, fully specified generator (splitmix64).
struct sequence {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // A double of either sign whose biased exponent field lies in [lo, hi].
  double with_exponent_field(int lo, int hi) {
    const std::uint64_t r = next();
    const std::uint64_t field =
        static_cast<std::uint64_t>(lo) + (r >> 40) % static_cast<std::uint64_t>(hi - lo + 1);
    return from_bits((r & (1ull << 63)) | (field << 52) | (next() & ((1ull << 52) - 1)));
  }
};

// Where the kernels change method, declare an error or saturate, as
// doubles: series limits (root and fourth root of the long double epsilon,
// 2^-63), interval ends of the error function's fits and its limits, the
// gamma functions' recurrences, reflection, factorial table and overflow
// points, the expm1 and hypot limits, lgamma's overflow, the rounding
// limits and nextafter's shift threshold.
inline std::vector<double> thresholds() {
  return {0x1p-63,
          3.2927225399135962e-10,
          1.8145860519450700e-05,
          1e-10,
          0.5,
          1.5,
          2.5,
          4.5,
          5.80000019073486328125,
          26.55,
          27.23,
          27.5,
          28.0,
          1.0,
          2.0,
          3.0,
          15.0,
          20.0,
          100.0,
          170.0,
          171.0,
          171.61447887182297,
          171.62,
          709.782712893384,
          11356.0,
          3.04e9,
          0x1p31,
          2.55e305,
          2.5563e305,
          0x1p52,
          0x1p53,
          0x1p63,
          0x1p-968,
          0x1p-1022,
          0x1p-916,
          0x1p-26,
          0x1p-52,
          0x1p-53,
          1.4616321449683622,
          0.75,
          1.25,
          1.75,
          2.25,
          4.25,
          5.25,
          0x1.fffffffffffffp-1,
          0x1p-1020,
          0x1p1023,
          0x1p-1074};
}

inline void add_neighbours(std::vector<double>& out, double v, int reach) {
  for (double s : {v, -v}) {
    const std::uint64_t b = bits_of(s);
    for (int k = -reach; k <= reach; ++k) {
      const double n = from_bits(b + static_cast<std::uint64_t>(static_cast<std::int64_t>(k)));
      if (n == n) out.push_back(n);
    }
  }
}

// `count` inputs, from a generator seeded by `seed`; the digests are of the
// defaults, and vorna-compare-exports draws any number with any seed.
inline std::vector<double> one_argument_inputs(std::size_t count = kInputsPerExport,
                                               std::uint64_t seed = 0) {
  std::vector<double> out = vorna_reliability::special_doubles();
  for (double t : thresholds()) add_neighbours(out, t, 24);
  for (double v : vorna_reliability::powers_of_two_and_neighbours()) out.push_back(v);
  sequence s{0x76657273696f6e31ull ^ seed};
  // Half of what is left in the range where the approximations change
  // (about 2^-40 to 2^14), a tenth near and below the smallest normal
  // value, the rest uniform bit patterns (NaNs included).
  const std::size_t left = count > out.size() ? count - out.size() : 0;
  for (std::size_t i = 0; i < left / 2; ++i)
    out.push_back(s.with_exponent_field(1023 - 40, 1023 + 14));
  for (std::size_t i = 0; i < left / 10; ++i) out.push_back(s.with_exponent_field(0, 60));
  while (out.size() < count) out.push_back(from_bits(s.next()));
  out.resize(count);
  return out;
}

// Pairs for the two-argument exports; `toward` is nexttoward's direction.
inline std::vector<args> two_argument_inputs(std::size_t count = kInputsPerExport,
                                             std::uint64_t seed = 0) {
  std::vector<args> out;
  const std::vector<double> specials = vorna_reliability::special_doubles();
  const std::vector<long double> directions = vorna_reliability::special_directions();
  for (std::size_t i = 0; i < specials.size(); ++i)
    for (std::size_t j = 0; j < specials.size(); ++j)
      out.push_back({specials[i], specials[j],
                     j % 3 == 0 ? directions[(i + j) % directions.size()]
                                : static_cast<long double>(specials[j])});
  sequence s{0x76657273696f6e32ull ^ seed};
  const auto near = [&](double y, std::uint64_t noise) {
    return vorna_reliability::direction_near(y, noise);
  };
  // Neighbouring pairs (equal values, one step apart, opposite signs),
  // where the comparisons of fmax, fmin and the step's direction decide:
  // a sixteenth of the inputs.
  for (std::size_t i = 0; i < count / 16; ++i) {
    const double x =
        i % 2 ? s.with_exponent_field(0, 80) : s.with_exponent_field(1023 - 40, 1023 + 14);
    const std::uint64_t r = s.next();
    const double y = r % 3 == 0 ? x : r % 3 == 1 ? from_bits(bits_of(x) + (r >> 60)) : -x;
    out.push_back({x, y, near(y, r)});
  }
  const std::size_t left = count > out.size() ? count - out.size() : 0;
  for (std::size_t i = 0; i < left / 2; ++i) {
    const double x = s.with_exponent_field(1023 - 40, 1023 + 14);
    const double y = s.with_exponent_field(1023 - 60, 1023 + 30);
    out.push_back({x, y, near(y, s.next())});
  }
  for (std::size_t i = 0; i < left / 10; ++i) {
    const double x = s.with_exponent_field(0, 60), y = s.with_exponent_field(0, 60);
    out.push_back({x, y, near(y, s.next())});
  }
  while (out.size() < count) {
    const double x = from_bits(s.next()), y = from_bits(s.next());
    out.push_back({x, y, near(y, s.next())});
  }
  out.resize(count);
  return out;
}

// The inputs of one export.
inline std::vector<args> inputs_for(int arity, std::size_t count = kInputsPerExport,
                                    std::uint64_t seed = 0) {
  if (arity == 2) return two_argument_inputs(count, seed);
  std::vector<args> out;
  out.reserve(count);
  for (double x : one_argument_inputs(count, seed)) out.push_back({x, 0.0, 0.0L});
  return out;
}
inline std::vector<args> inputs_for(const entry& e) { return inputs_for(e.arity); }

// One call's contribution: its result bits and errno.
struct result {
  std::uint64_t bits;
  int error;
  bool operator==(const result& o) const { return bits == o.bits && error == o.error; }
  bool operator!=(const result& o) const { return !(*this == o); }
};

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

inline std::uint64_t fold(const result& r) {
  return mix(r.bits, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.error)));
}

struct digest {
  std::uint64_t whole = 0;
  std::string blocks;  // four hex digits per block of kBlock inputs
};

inline digest digest_of(const std::vector<result>& results) {
  static const char hex[] = "0123456789abcdef";
  digest d;
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t first = 0; first < results.size(); first += kBlock) {
    std::uint64_t b = 0x84222325cbf29ce4ull;
    for (std::size_t i = first; i < first + kBlock && i < results.size(); ++i) {
      const std::uint64_t f = fold(results[i]);
      h = mix(h, f);
      b = mix(b, f);
    }
    const unsigned short16 =
        static_cast<unsigned>((b ^ (b >> 16) ^ (b >> 32) ^ (b >> 48)) & 0xffff);
    for (int k = 12; k >= 0; k -= 4) d.blocks.push_back(hex[(short16 >> k) & 0xf]);
  }
  d.whole = h;
  return d;
}

// The name a digest is filed under: the export, with "/flush" for the
// runs of nextafter and nexttoward (and their float companions) whose calling thread flushes
// subnormals to zero or treats them as zero (their step from zero and below the normal range is the
// smallest normal value there).
inline std::string digest_name(const entry& e, bool flushing) {
  return std::string(e.name) + (flushing ? "/flush" : "");
}

inline bool depends_on_flushing(const entry& e) {
  using vorna_reliability::fn;
  return e.id == fn::nextafter || e.id == fn::nexttoward || e.id == fn::nextafterf ||
         e.id == fn::nexttowardf;
}

// Calls e on every input (or every stride-th from `offset`).
inline std::vector<result> run(const entry& e, const std::vector<args>& in, std::size_t offset = 0,
                               std::size_t stride = 1) {
  std::vector<result> out;
  out.reserve(in.size() / stride + 1);
  for (std::size_t i = offset; i < in.size(); i += stride) {
    errno = 0;
    const std::uint64_t r = e.call(in[i]);
    out.push_back({r, errno});
  }
  return out;
}

}  // namespace vorna_digests

#endif
