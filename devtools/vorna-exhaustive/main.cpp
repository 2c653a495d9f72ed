// vorna-exhaustive: checks a one-argument float function on every float
// (or on every stride-th one, or on a list), against MPFR's correctly
// rounded result, on every core, and prints one table.
//
//   vorna-exhaustive [options] FUNCTION...
//
// FUNCTION is a C name such as erff: the symbol vorna_erff of the library
// given with --library, or, with --libm, the C library's own erff (a peer to
// measure, not to trust). The reference is MPFR's function of the same name
// without its final f (erf, erfc, tgamma as gamma, lgamma, expm1, log1p,
// cbrt, acosh, asinh, atanh, round, trunc, sqrt), or the one --reference
// names.
//
// MPFR computes at 24 bits with the exponent range of float and subnormal
// rounding, so its result is the correctly rounded float itself. A result
// agrees when it has the same bits (any NaN agrees with any NaN; +0 and -0
// differ). A call that sets errno to EDOM returns the library's fixed
// fallback, which is its contract and not a rounding: it is counted apart
// ("reported") and not compared. ERANGE results (overflow, underflow) are
// compared, since the contract returns the rounded value there. For each
// result that does not agree, the error is measured in ulps of the exact
// value with MPFR at 128 bits.
//
// Options:
//   --library=PATH   the library whose vorna_<FUNCTION> is checked
//   --libm           check the C library's FUNCTION instead
//   --reference=NAME the MPFR function to compare with (one FUNCTION only)
//   --stride=K       every K-th float bit pattern, K a power of two (default 1:
//                    all 2^32); the run covers bit patterns 0, K, 2K, ...
//   --inputs=FILE    also the floats listed in FILE (one per line, as a C
//                    float literal such as 0x1.8p-3 or 1e-3; # starts a comment)
//   --binade-ends    also the two first and two last floats of every binade
//                    of both signs, and the zeros, infinities and a NaN
//   --threads=N      worker threads (default: every core)
//   --state=FILE     record each finished chunk in FILE and skip the chunks
//                    it already records, so that a stopped run resumes
//   --stop-after=N   stop after N chunks of this run (to try resuming)
//   --list=FILE      append every input that does not agree to FILE:
//                    function, input, result, correctly rounded value, ulps
//   --format=md|tsv  the final table as Markdown (default) or tab-separated
//
// Exit status: 0 when every compared result agrees, 1 when one does not,
// 2 on a usage error or a library that cannot be loaded.
#include <dlfcn.h>
#include <getopt.h>
#include <mpfr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using float_function = float (*)(float);

// MPFR's function for a reference name; lgamma drops the sign.
int reference_lgamma(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t r) {
  int sign;
  return mpfr_lgamma(y, &sign, x, r);
}
int reference_round(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(y, x, MPFR_RNDNA); }
int reference_trunc(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(y, x, MPFR_RNDZ); }

using mpfr_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

const std::map<std::string, mpfr_function>& references() {
  static const std::map<std::string, mpfr_function> m = {
      {"erf", mpfr_erf},          {"erfc", mpfr_erfc},
      {"tgamma", mpfr_gamma},     {"lgamma", reference_lgamma},
      {"expm1", mpfr_expm1},      {"log1p", mpfr_log1p},
      {"cbrt", mpfr_cbrt},        {"acosh", mpfr_acosh},
      {"asinh", mpfr_asinh},      {"atanh", mpfr_atanh},
      {"round", reference_round}, {"trunc", reference_trunc},
      {"sqrt", mpfr_sqrt},
  };
  return m;
}

std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
float float_of(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
bool agree(float a, float b) { return bits_of(a) == bits_of(b) || (a != a && b != b); }

// What one share of the inputs gave.
struct tally {
  std::uint64_t inputs = 0, agreeing = 0, disagreeing = 0, reported = 0;
  double max_ulps = 0;  // over the disagreeing results; inf for an infinite one
  void add(const tally& t) {
    inputs += t.inputs;
    agreeing += t.agreeing;
    disagreeing += t.disagreeing;
    reported += t.reported;
    if (t.max_ulps > max_ulps) max_ulps = t.max_ulps;
  }
};

struct disagreement {
  float x, got, want;
  double ulps;
};

// One worker thread's MPFR state: the 24-bit evaluation in float's exponent
// range, and the 128-bit one that measures a disagreeing result.
class reference_evaluator {
 public:
  explicit reference_evaluator(mpfr_function f) : f_(f) {
    mpfr_inits2(24, x_, y_, static_cast<mpfr_ptr>(nullptr));
    mpfr_inits2(128, wx_, wy_, static_cast<mpfr_ptr>(nullptr));
  }
  ~reference_evaluator() {
    mpfr_clears(x_, y_, wx_, wy_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache();
  }
  reference_evaluator(const reference_evaluator&) = delete;
  reference_evaluator& operator=(const reference_evaluator&) = delete;

  // The correctly rounded float of the function at x.
  float rounded(float x) {
    // Float's range: the least exponent of a subnormal 2^-149 = 0.5 * 2^-148,
    // the greatest of the largest float below 2^128.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_set_flt(x_, x, MPFR_RNDN);
    int t = f_(y_, x_, MPFR_RNDN);
    t = mpfr_check_range(y_, t, MPFR_RNDN);
    mpfr_subnormalize(y_, t, MPFR_RNDN);
    const float r = mpfr_get_flt(y_, MPFR_RNDN);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    return r;
  }

  // |got - f(x)| in ulps of f(x) (the spacing of floats at the exact value,
  // 2^-149 at the least); infinite for an infinite result of a finite value.
  double ulps(float x, float got) {
    mpfr_set_flt(wx_, x, MPFR_RNDN);
    f_(wy_, wx_, MPFR_RNDN);
    if (mpfr_nan_p(wy_) || std::isnan(got)) return INFINITY;
    if (mpfr_inf_p(wy_)) return std::isinf(got) && (got > 0) == (mpfr_sgn(wy_) > 0) ? 0 : INFINITY;
    if (std::isinf(got)) return INFINITY;
    long e = 0;
    if (!mpfr_zero_p(wy_)) e = mpfr_get_exp(wy_) - 1;  // 2^e <= |f(x)| < 2^(e+1)
    const long ulp_exponent = e - 23 < -149 ? -149 : e - 23;
    mpfr_t d;
    mpfr_init2(d, 128);
    mpfr_set_flt(d, got, MPFR_RNDN);
    mpfr_sub(d, d, wy_, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, -ulp_exponent, MPFR_RNDN);
    const double u = mpfr_get_d(d, MPFR_RNDU);
    mpfr_clear(d);
    return u;
  }

 private:
  mpfr_function f_;
  mpfr_t x_, y_, wx_, wy_;
};

struct options {
  std::string library;
  bool libm = false;
  std::string reference;
  std::uint64_t stride = 1;
  std::string inputs_file;
  bool binade_ends = false;
  unsigned threads = 0;
  std::string state_file;
  long stop_after = -1;
  std::string list_file;
  std::string format = "md";
  std::vector<std::string> functions;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "vorna-exhaustive: %s\nSee the head of devtools/vorna-exhaustive/main.cpp.\n", why);
  std::exit(2);
}

options parse(int argc, char** argv) {
  options o;
  static const option longs[] = {{"library", required_argument, nullptr, 'L'},
                                 {"libm", no_argument, nullptr, 'm'},
                                 {"reference", required_argument, nullptr, 'r'},
                                 {"stride", required_argument, nullptr, 's'},
                                 {"inputs", required_argument, nullptr, 'i'},
                                 {"binade-ends", no_argument, nullptr, 'b'},
                                 {"threads", required_argument, nullptr, 't'},
                                 {"state", required_argument, nullptr, 'S'},
                                 {"stop-after", required_argument, nullptr, 'x'},
                                 {"list", required_argument, nullptr, 'l'},
                                 {"format", required_argument, nullptr, 'f'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'L':
        o.library = optarg;
        break;
      case 'm':
        o.libm = true;
        break;
      case 'r':
        o.reference = optarg;
        break;
      case 's':
        o.stride = std::strtoull(optarg, nullptr, 0);
        break;
      case 'i':
        o.inputs_file = optarg;
        break;
      case 'b':
        o.binade_ends = true;
        break;
      case 't':
        o.threads = static_cast<unsigned>(std::strtoul(optarg, nullptr, 0));
        break;
      case 'S':
        o.state_file = optarg;
        break;
      case 'x':
        o.stop_after = std::strtol(optarg, nullptr, 0);
        break;
      case 'l':
        o.list_file = optarg;
        break;
      case 'f':
        o.format = optarg;
        break;
      case 'h':
        std::printf(
            "vorna-exhaustive [--library=PATH | --libm] [--stride=K] [--inputs=FILE]\n"
            "  [--binade-ends] [--threads=N] [--state=FILE] [--stop-after=N]\n"
            "  [--list=FILE] [--reference=NAME] [--format=md|tsv] FUNCTION...\n");
        std::exit(0);
      default:
        usage("unknown option");
    }
  }
  for (int i = optind; i < argc; ++i) o.functions.push_back(argv[i]);
  if (o.functions.empty()) usage("name at least one function, e.g. erff");
  if (o.libm == !o.library.empty()) usage("give either --library=PATH or --libm");
  if (o.stride == 0 || (o.stride & (o.stride - 1)) != 0 || o.stride > (std::uint64_t{1} << 32))
    usage("--stride must be a power of two up to 2^32");
  if (!o.reference.empty() && o.functions.size() != 1) usage("--reference takes one function");
  if (o.format != "md" && o.format != "tsv") usage("--format is md or tsv");
  if (o.threads == 0) o.threads = std::max(1u, std::thread::hardware_concurrency());
  return o;
}

std::vector<float> listed_inputs(const options& o) {
  std::vector<float> out;
  if (!o.inputs_file.empty()) {
    std::ifstream in(o.inputs_file);
    if (!in) usage(("cannot read " + o.inputs_file).c_str());
    for (std::string line; std::getline(in, line);) {
      const std::string text = line.substr(0, line.find('#'));
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      char* end;
      const float v = std::strtof(text.c_str(), &end);
      if (end == text.c_str()) usage(("not a float in " + o.inputs_file + ": " + line).c_str());
      out.push_back(v);
    }
  }
  if (o.binade_ends) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      for (std::uint32_t field = 0; field < 255; ++field) {
        const std::uint32_t first = sign | field << 23, last = first | 0x7fffffu;
        for (std::uint32_t b : {first, first + 1, last - 1, last}) out.push_back(float_of(b));
      }
      out.push_back(float_of(sign | 0x7f800000u));  // infinity
    }
    out.push_back(float_of(0x7fc00000u));
  }
  return out;
}

// The chunks a state file records as finished for one function and
// stride, with what they gave.
std::map<std::uint64_t, tally> finished_chunks(const std::string& path, const std::string& name,
                                               std::uint64_t stride) {
  std::map<std::uint64_t, tally> done;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, function;
    std::uint64_t k, chunk;
    tally t;
    if (words >> kind >> function >> k >> chunk >> t.inputs >> t.agreeing >> t.disagreeing >>
            t.reported >> t.max_ulps &&
        kind == "chunk" && function == name && k == stride)
      done[chunk] = t;
  }
  return done;
}

struct result_row {
  std::string name;
  tally total;
  double seconds;
};

class run {
 public:
  run(const options& o, std::string name, float_function f, mpfr_function ref)
      : o_(o), name_(std::move(name)), f_(f), ref_(ref) {}

  result_row go(const std::vector<float>& extra) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t items = (std::uint64_t{1} << 32) / o_.stride;
    const std::uint64_t per_chunk = items < 65536 ? items : 65536;
    const std::uint64_t chunks = items / per_chunk;
    std::map<std::uint64_t, tally> done;
    if (!o_.state_file.empty()) done = finished_chunks(o_.state_file, name_, o_.stride);
    for (const auto& d : done) total_.add(d.second);
    std::vector<std::uint64_t> todo;
    for (std::uint64_t c = 0; c < chunks; ++c)
      if (!done.count(c)) todo.push_back(c);
    if (o_.stop_after >= 0 && todo.size() > static_cast<std::size_t>(o_.stop_after))
      todo.resize(static_cast<std::size_t>(o_.stop_after));

    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> checked{0};
    auto worker = [&] {
      reference_evaluator eval(ref_);
      for (std::size_t k; (k = next.fetch_add(1)) < todo.size();) {
        tally t;
        const std::uint64_t first = todo[k] * per_chunk;
        for (std::uint64_t j = first; j < first + per_chunk; ++j) {
          check(eval, float_of(static_cast<std::uint32_t>(j * o_.stride)), t);
        }
        checked.fetch_add(per_chunk);
        finish_chunk(todo[k], t);
      }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < o_.threads; ++i) threads.emplace_back(worker);
    const std::uint64_t to_check = todo.size() * per_chunk;
    const bool show = isatty(2);
    while (show && checked.load() < to_check) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::uint64_t c = checked.load();
      const double rate = c / (s > 0 ? s : 1);
      std::fprintf(stderr, "\r%s: %5.1f%% of %" PRIu64 " inputs, %.1f M/s, %.0f s left   ",
                   name_.c_str(), 100.0 * c / (to_check ? to_check : 1), to_check, rate / 1e6,
                   rate > 0 ? (to_check - c) / rate : 0.0);
    }
    for (std::thread& t : threads) t.join();
    if (show) std::fprintf(stderr, "\r%*s\r", 72, "");
    if (!extra.empty()) {
      reference_evaluator eval(ref_);
      tally t;
      for (float x : extra) check(eval, x, t);
      std::lock_guard<std::mutex> lock(mutex_);
      total_.add(t);
    }
    complete_ = todo.size() + done.size() == chunks;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    write_list();
    return {name_ + (complete_ ? "" : " (partial)"), total_, seconds};
  }

 private:
  void check(reference_evaluator& eval, float x, tally& t) {
    errno = 0;
    const float got = f_(x);
    const int reported = errno;
    ++t.inputs;
    if (reported == EDOM) {
      ++t.reported;
      return;
    }
    const float want = eval.rounded(x);
    if (agree(got, want)) {
      ++t.agreeing;
      return;
    }
    ++t.disagreeing;
    const double u = eval.ulps(x, got);
    if (u > t.max_ulps) t.max_ulps = u;
    if (o_.list_file.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (disagreements_.size() < 10000000) disagreements_.push_back({x, got, want, u});
  }

  void finish_chunk(std::uint64_t chunk, const tally& t) {
    std::lock_guard<std::mutex> lock(mutex_);
    total_.add(t);
    if (o_.state_file.empty()) return;
    std::FILE* f = std::fopen(o_.state_file.c_str(), "a");
    if (!f) usage(("cannot write " + o_.state_file).c_str());
    std::fprintf(f,
                 "chunk %s %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                 " %.17g\n",
                 name_.c_str(), o_.stride, chunk, t.inputs, t.agreeing, t.disagreeing, t.reported,
                 t.max_ulps);
    if (std::fclose(f) != 0) usage(("cannot write " + o_.state_file).c_str());
  }

  void write_list() {
    if (o_.list_file.empty()) return;
    std::FILE* f = std::fopen(o_.list_file.c_str(), "a");
    if (!f) usage(("cannot write " + o_.list_file).c_str());
    for (const disagreement& d : disagreements_)
      std::fprintf(f, "%s\t%a\t%a\t%a\t%.3g\n", name_.c_str(), d.x, d.got, d.want, d.ulps);
    if (std::fclose(f) != 0) usage(("cannot write " + o_.list_file).c_str());
  }

  const options& o_;
  std::string name_;
  float_function f_;
  mpfr_function ref_;
  std::mutex mutex_;
  tally total_;
  bool complete_ = false;
  std::vector<disagreement> disagreements_;
};

void print_table(const options& o, const std::vector<result_row>& rows) {
  const bool md = o.format == "md";
  if (md)
    std::printf(
        "| function | inputs | correctly rounded | not | errno EDOM | max ulps of the others "
        "| seconds |\n|---|---|---|---|---|---|---|\n");
  else
    std::printf("function\tinputs\tcorrectly_rounded\tnot\tedom\tmax_ulps\tseconds\n");
  for (const result_row& r : rows) {
    const tally& t = r.total;
    if (md)
      std::printf("| %s | %" PRIu64 " | %" PRIu64 " | %" PRIu64 " | %" PRIu64 " | %.3g | %.1f |\n",
                  r.name.c_str(), t.inputs, t.agreeing, t.disagreeing, t.reported, t.max_ulps,
                  r.seconds);
    else
      std::printf("%s\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%.17g\t%.3f\n",
                  r.name.c_str(), t.inputs, t.agreeing, t.disagreeing, t.reported, t.max_ulps,
                  r.seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const options o = parse(argc, argv);
  void* lib = o.libm ? dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL)
                     : dlopen(o.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "vorna-exhaustive: %s\n", dlerror());
    return 2;
  }
  const std::vector<float> extra = listed_inputs(o);
  std::vector<result_row> rows;
  bool all_agree = true;
  for (const std::string& name : o.functions) {
    const std::string symbol = o.libm ? name : "vorna_" + name;
    auto f = reinterpret_cast<float_function>(dlsym(lib, symbol.c_str()));
    if (!f) usage(("no symbol " + symbol).c_str());
    std::string ref = o.reference;
    if (ref.empty())
      ref = name.size() > 1 && name.back() == 'f' ? name.substr(0, name.size() - 1) : name;
    const auto r = references().find(ref);
    if (r == references().end()) usage(("no MPFR reference for " + ref).c_str());
    rows.push_back(run(o, name, f, r->second).go(extra));
    if (rows.back().total.disagreeing != 0) all_agree = false;
  }
  print_table(o, rows);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vorna-exhaustive: cannot write the table\n");
    return 2;
  }
  return all_agree ? 0 : 1;
}
