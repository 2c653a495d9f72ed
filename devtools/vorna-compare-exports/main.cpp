// vorna-compare-exports: the exports of two builds of the library, loaded
// side by side into one process, called on the same arguments under the
// same caller modes and compared bit for bit and errno for errno.
//
//   vorna-compare-exports LIB_A LIB_B [--samples N] [--seed S] [--modes M,...]
//                         [--exports NAME,...] [--range LO,HI[,YLO,YHI]]
//                         [--examples K] [--threads T] [--labels A,B]
//
// The arguments of each export: N (default 1000000) drawn as the result
// digests draw theirs (special values, the neighbours of every threshold,
// every power of two with its neighbours, then random doubles of a seeded
// generator over the range where the kernels change method, near and below
// the smallest normal value and over every bit pattern; for the exports
// not in the accuracy catalogue, N = 131072 with the default seed 0 gives
// the digests' own inputs). For the transcendental exports a quarter of N
// comes instead from the accuracy catalogue: the neighbours of the
// kernel's thresholds, then uniform draws from its working intervals in
// turn. --range LO,HI (and YLO,YHI for the
// second argument) replaces all of these by N draws uniform in value over
// that box, drawn as the catalogue draws its intervals, to search one
// region closely.
//
// A mode is a '+'-joined list of settings (x87-24, x87-53, x87-64,
// x87-down, x87-up, x87-zero, sse-down, sse-up, sse-zero, ftz, daz,
// x87-unmasked, sse-unmasked, unmasked), or "default" (64-bit precision,
// round to nearest, no flushing, every exception masked), or "all" (the
// digest test's every mode). Under a mode with exceptions unmasked a trap
// is caught and recorded as the call's outcome ("SIGFPE"), so that a build
// that traps can still be compared.
//
// Each build is called on a block of arguments, then the other on the same
// block, each starting from the mode as set with the x87 registers empty.
// A call that makes no progress for 30 s ends the run (SIGABRT) with the
// build, export, mode and argument it is stuck in.
// Printed per mode and export: the arguments compared, how many differ in
// the result's bits or in errno (or trap on one side only), and the first
// K (default 5) of them with both outcomes. Exit status 0 when nothing
// differs, 1 when something does, 2 on a usage or loading error.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "caller_modes.hpp"
#include "digest_set.hpp"
#include "export_list.hpp"
#include "watchdog.hpp"

namespace {

namespace exports = vorna::math::exports;
using vorna::testing::caller_mode;
using vorna_reliability::args;
using vorna_reliability::bits_of;

// ---------------------------------------------------------------- calls

// One export of one build, called through its address by its signature;
// the result as 64 bits (a double's pattern, an integer or a truth value).
using trampoline = std::uint64_t (*)(void*, const args&);

template <exports::signature S>
std::uint64_t call_as(void* f, const args& a) {
  return vorna_reliability::call_by_signature<S>(
      reinterpret_cast<typename exports::function_type<S>::type>(f), a);
}

trampoline trampoline_of(exports::signature s) {
  switch (s) {
#define VORNA_TRAMPOLINE(sig)   \
  case exports::signature::sig: \
    return call_as<exports::signature::sig>;
    VORNA_TRAMPOLINE(d_d)
    VORNA_TRAMPOLINE(d_dd)
    VORNA_TRAMPOLINE(d_dld)
    VORNA_TRAMPOLINE(l_d)
    VORNA_TRAMPOLINE(ll_d)
    VORNA_TRAMPOLINE(b_d)
    VORNA_TRAMPOLINE(i_d)
    VORNA_TRAMPOLINE(f_f)
    VORNA_TRAMPOLINE(f_ff)
    VORNA_TRAMPOLINE(f_fld)
    VORNA_TRAMPOLINE(l_f)
    VORNA_TRAMPOLINE(ll_f)
    VORNA_TRAMPOLINE(b_f)
    VORNA_TRAMPOLINE(i_f)
    VORNA_TRAMPOLINE(ld_ld)
    VORNA_TRAMPOLINE(ld_ldld)
    VORNA_TRAMPOLINE(l_ld)
    VORNA_TRAMPOLINE(ll_ld)
    VORNA_TRAMPOLINE(b_ld)
    VORNA_TRAMPOLINE(i_ld)
    VORNA_TRAMPOLINE(d_dpi)
    VORNA_TRAMPOLINE(f_fpi)
    VORNA_TRAMPOLINE(ld_ldpi)
#undef VORNA_TRAMPOLINE
  }
  return nullptr;
}

int arity_of(exports::signature s) { return exports::arity(s); }

// What one call gave.
struct outcome {
  std::uint64_t bits = 0;
  int error = 0;
  bool trapped = false;
  bool operator!=(const outcome& o) const {
    return bits != o.bits || error != o.error || trapped != o.trapped;
  }
};

// A trap under unmasked exceptions jumps back to the call that raised it.
thread_local sigjmp_buf* trap_return = nullptr;

void on_trap(int) {
  if (trap_return) siglongjmp(*trap_return, 1);
  static const char text[] = "vorna-compare-exports: SIGFPE outside an export's call\n";
  (void)!::write(2, text, sizeof text - 1);
  ::_exit(2);
}

void install_trap_handler() {
  struct sigaction action {};
  action.sa_handler = on_trap;
  action.sa_flags = SA_NODEFER;  // the jump out leaves SIGFPE unblocked
  sigaction(SIGFPE, &action, nullptr);
}

__attribute__((noinline)) outcome call_catching_traps(trampoline t, void* f, const args& a,
                                                      const caller_mode& m) {
  sigjmp_buf here;
  if (sigsetjmp(here, 0)) {
    trap_return = nullptr;
    vorna::testing::reset_modes();
    vorna::testing::load_modes(m);
    outcome o;
    o.trapped = true;
    return o;
  }
  trap_return = &here;
  errno = 0;
  const std::uint64_t r = t(f, a);
  const int e = errno;
  trap_return = nullptr;
  return {r, e, false};
}

// Where a call is: slot `slot` of the watchdog, which ends the run naming
// the build, export, mode and argument of a call that never returns (an
// iteration whose exit test a reduced precision defeats).
struct watched {
  vorna_reliability::watchdog& dog;
  int slot;
  const char* label;  // "build export [mode]"
};

// The outcomes of one build on in[first, last), from the mode as set.
void run_block(trampoline t, void* f, const std::vector<args>& in, std::size_t first,
               std::size_t last, const caller_mode& m, const watched& w,
               std::vector<outcome>& out) {
  out.clear();
  vorna::testing::reset_modes();
  vorna::testing::load_modes(m);
  if (m.traps()) {
    for (std::size_t i = first; i < last; ++i) {
      w.dog.note(w.slot, w.label, in[i].x, in[i].y);
      out.push_back(call_catching_traps(t, f, in[i], m));
    }
  } else {
    for (std::size_t i = first; i < last; ++i) {
      w.dog.note(w.slot, w.label, in[i].x, in[i].y);
      errno = 0;
      const std::uint64_t r = t(f, in[i]);
      out.push_back({r, errno, false});
    }
  }
  vorna::testing::reset_modes();
}

// ---------------------------------------------------------------- inputs

// The transcendental export of this name in the accuracy catalogue, or null.
const vorna::testing::function_entry* catalogue_entry(std::string_view name) {
  vorna::testing::function f;
  return vorna::testing::function_by_name(std::string(name), f) ? vorna::testing::find(f) : nullptr;
}

// N draws uniform in value over a box.
std::vector<args> inputs_in_box(int arity, const vorna::testing::interval& box, std::size_t index,
                                std::size_t samples, std::uint64_t seed) {
  vorna::testing::function_entry shape{};
  shape.arity = arity;
  std::seed_seq seq{seed, static_cast<std::uint64_t>(index) + 1};
  std::mt19937_64 rng(seq);
  std::vector<args> in(samples);
  for (args& a : in) {
    const vorna::testing::input v = vorna::testing::sample_interval(shape, box, rng);
    a = {v.x, v.y, v.y};
  }
  return in;
}

std::vector<args> inputs_of(const exports::row& r, std::size_t index, std::size_t samples,
                            std::uint64_t seed, const vorna::testing::interval* box) {
  const int arity = arity_of(r.signature);
  if (box) return inputs_in_box(arity, *box, index, samples, seed);
  const vorna::testing::function_entry* c = catalogue_entry(r.name);
  const std::size_t from_catalogue = c ? samples / 4 : 0;
  std::vector<args> in = vorna_digests::inputs_for(arity, samples - from_catalogue, seed);
  if (!c) return in;
  std::vector<vorna::testing::input> extra = vorna::testing::threshold_neighbours(*c);
  if (extra.size() > from_catalogue) extra.resize(from_catalogue);
  std::seed_seq seq{seed, static_cast<std::uint64_t>(index) + 1};
  std::mt19937_64 rng(seq);
  for (std::size_t k = 0; extra.size() < from_catalogue; ++k)
    extra.push_back(
        vorna::testing::sample_interval(*c, c->intervals[k % c->intervals.size()], rng));
  for (const vorna::testing::input& v : extra) in.push_back({v.x, v.y, v.y});
  return in;
}

// ---------------------------------------------------------------- modes

// The settings a mode is joined from, each with what it sets.
struct mode_setting {
  const char* token;
  void (*set)(caller_mode&);
};
const mode_setting mode_settings[] = {
    {"x87-24", [](caller_mode& m) { m.precision_bits = 24; }},
    {"x87-53", [](caller_mode& m) { m.precision_bits = 53; }},
    {"x87-64", [](caller_mode& m) { m.precision_bits = 64; }},
    {"x87-down", [](caller_mode& m) { m.x87_rounding = 1; }},
    {"x87-up", [](caller_mode& m) { m.x87_rounding = 2; }},
    {"x87-zero", [](caller_mode& m) { m.x87_rounding = 3; }},
    {"sse-down", [](caller_mode& m) { m.sse_rounding = 1; }},
    {"sse-up", [](caller_mode& m) { m.sse_rounding = 2; }},
    {"sse-zero", [](caller_mode& m) { m.sse_rounding = 3; }},
    {"ftz", [](caller_mode& m) { m.ftz = true; }},
    {"daz", [](caller_mode& m) { m.daz = true; }},
    {"x87-unmasked", [](caller_mode& m) { m.x87_unmasked = 0x3f; }},
    {"sse-unmasked", [](caller_mode& m) { m.sse_unmasked = 0x3f; }},
    {"unmasked", [](caller_mode& m) { m.x87_unmasked = m.sse_unmasked = 0x3f; }},
};

bool parse_mode(const std::string& text, caller_mode& m) {
  m = caller_mode{};
  if (text == "default") return true;
  std::istringstream parts(text);
  for (std::string s; std::getline(parts, s, '+');) {
    const mode_setting* found = nullptr;
    for (const mode_setting& setting : mode_settings)
      if (s == setting.token) found = &setting;
    if (!found) return false;
    found->set(m);
  }
  return true;
}

bool parse_modes(const std::string& list, std::vector<caller_mode>& modes) {
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    if (item == "all") {
      const std::vector<caller_mode> every = vorna::testing::every_mode();
      modes.insert(modes.end(), every.begin(), every.end());
      continue;
    }
    caller_mode m;
    if (!parse_mode(item, m)) return false;
    modes.push_back(m);
  }
  return !modes.empty();
}

// ---------------------------------------------------------------- report

std::string errno_text(int e) {
  return e == 0 ? "0" : e == EDOM ? "EDOM" : e == ERANGE ? "ERANGE" : std::to_string(e);
}

std::string outcome_text(exports::signature s, const outcome& o) {
  if (o.trapped) return "SIGFPE";
  char buf[96];
  switch (s) {
    case exports::signature::d_d:
    case exports::signature::d_dd:
    case exports::signature::d_dld:
      std::snprintf(buf, sizeof buf, "0x%016" PRIx64 " (%a)", o.bits,
                    vorna_reliability::from_bits(o.bits));
      break;
    case exports::signature::f_f:
    case exports::signature::f_ff:
    case exports::signature::f_fld:
      std::snprintf(
          buf, sizeof buf, "0x%08" PRIx64 " (%a)", o.bits,
          static_cast<double>(vorna::math::tools::float_of(static_cast<std::uint32_t>(o.bits))));
      break;
    case exports::signature::ld_ld:
    case exports::signature::ld_ldld:
    case exports::signature::d_dpi:
    case exports::signature::f_fpi:
    case exports::signature::ld_ldpi:
      std::snprintf(buf, sizeof buf, "0x%016" PRIx64 " (folded bits)", o.bits);
      break;
    case exports::signature::b_d:
    case exports::signature::b_f:
    case exports::signature::b_ld:
      std::snprintf(buf, sizeof buf, "%s", o.bits ? "true" : "false");
      break;
    default:
      std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(o.bits));
  }
  return std::string(buf) + " errno " + errno_text(o.error);
}

std::string call_text(const exports::row& r, const args& a) {
  char buf[160];
  const std::string name(r.name);
  if (r.signature == exports::signature::d_dld)
    std::snprintf(buf, sizeof buf, "%s(%a, %La)", name.c_str(), a.x, a.toward);
  else if (r.signature == exports::signature::d_dd)
    std::snprintf(buf, sizeof buf, "%s(%a, %a)", name.c_str(), a.x, a.y);
  else
    std::snprintf(buf, sizeof buf, "%s(%a)", name.c_str(), a.x);
  return buf;
}

struct difference {
  std::size_t index;
  outcome a, b;
};

// One export under one mode.
struct comparison {
  bool compared = false;
  std::string absent_in;
  std::size_t count = 0, differing = 0;
  std::vector<difference> first;  // in the order of the arguments
};

// ---------------------------------------------------------------- run

struct options {
  std::string lib_a, lib_b, label_a = "A", label_b = "B";
  std::size_t samples = 1000000, examples = 5, threads = 1;
  std::uint64_t seed = 0;
  bool boxed = false;
  vorna::testing::interval box{"--range", 0, 0, 0, 0};
  std::vector<caller_mode> modes;
  std::vector<const exports::row*> chosen;
};

constexpr std::size_t kChunk = 4096;

// Every mode over every chunk of one export's arguments, on `threads`
// threads (the modes are per thread).
void compare_export(const options& o, const exports::row& r, void* fa, void* fb,
                    const std::vector<args>& in, std::vector<comparison>& per_mode) {
  const trampoline t = trampoline_of(r.signature);
  const std::size_t chunks = (in.size() + kChunk - 1) / kChunk;
  const std::size_t tasks = chunks * o.modes.size();
  struct task_result {
    std::size_t differing = 0;
    std::vector<difference> first;
  };
  std::vector<task_result> results(tasks);
  std::vector<std::string> labels_a, labels_b;
  for (const caller_mode& m : o.modes) {
    const std::string rest = " " + std::string(r.name) + " [" + m.name() + "]";
    labels_a.push_back(o.label_a + rest);
    labels_b.push_back(o.label_b + rest);
  }
  vorna_reliability::watchdog dog(static_cast<int>(o.threads));
  std::atomic<std::size_t> next{0};
  const auto work = [&](int slot) {
    std::vector<outcome> out_a, out_b;
    for (std::size_t k; (k = next.fetch_add(1)) < tasks;) {
      const std::size_t mi = k / chunks;
      const caller_mode& m = o.modes[mi];
      const std::size_t first = (k % chunks) * kChunk, last = std::min(in.size(), first + kChunk);
      run_block(t, fa, in, first, last, m, {dog, slot, labels_a[mi].c_str()}, out_a);
      run_block(t, fb, in, first, last, m, {dog, slot, labels_b[mi].c_str()}, out_b);
      task_result& res = results[k];
      for (std::size_t j = 0; j < out_a.size(); ++j)
        if (out_a[j] != out_b[j]) {
          ++res.differing;
          if (res.first.size() < o.examples) res.first.push_back({first + j, out_a[j], out_b[j]});
        }
    }
    dog.retire(slot);  // done: its silence from now on is no stall
  };
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < o.threads; ++i) pool.emplace_back(work, static_cast<int>(i));
  work(0);
  for (std::thread& th : pool) th.join();
  for (std::size_t mi = 0; mi < o.modes.size(); ++mi) {
    comparison& c = per_mode[mi];
    c.compared = true;
    c.count = in.size();
    for (std::size_t ch = 0; ch < chunks; ++ch) {
      const task_result& res = results[mi * chunks + ch];
      c.differing += res.differing;
      for (const difference& d : res.first)
        if (c.first.size() < o.examples) c.first.push_back(d);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kOwnSymbolsFirst = 0;  // AddressSanitizer refuses RTLD_DEEPBIND
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif

void* load(const std::string& path) {
  // Each build binds its calls to itself first, never to the other's
  // definitions of the same names. (The library makes no call through its
  // own exported symbols, so only an older or changed build could; under
  // AddressSanitizer that protection is given up.)
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kOwnSymbolsFirst);
  if (!h) throw std::runtime_error(dlerror());
  return h;
}

int run(const options& o) {
  void* a = load(o.lib_a);
  void* b = load(o.lib_b);
  install_trap_handler();
  std::vector<std::vector<comparison>> table(o.modes.size(),
                                             std::vector<comparison>(o.chosen.size()));
  for (std::size_t e = 0; e < o.chosen.size(); ++e) {
    const exports::row& r = *o.chosen[e];
    const std::string symbol(r.symbol);
    void* fa = dlsym(a, symbol.c_str());
    void* fb = dlsym(b, symbol.c_str());
    if (!fa || !fb) {
      for (auto& per_mode : table)
        per_mode[e].absent_in = !fa && !fb ? "both" : !fa ? o.label_a : o.label_b;
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(&r - exports::list);
    const std::vector<args> in = inputs_of(r, index, o.samples, o.seed, o.boxed ? &o.box : nullptr);
    std::vector<comparison> per_mode(o.modes.size());
    compare_export(o, r, fa, fb, in, per_mode);
    for (std::size_t mi = 0; mi < o.modes.size(); ++mi) table[mi][e] = std::move(per_mode[mi]);
    // The examples now, while their arguments are at hand.
    if (std::any_of(table.begin(), table.end(),
                    [&](const std::vector<comparison>& m) { return !m[e].first.empty(); })) {
      for (std::size_t mi = 0; mi < o.modes.size(); ++mi) {
        const comparison& c = table[mi][e];
        if (c.differing == 0) continue;
        std::printf("%s under [%s]: %zu of %zu differ (%s against %s)\n",
                    std::string(r.name).c_str(), o.modes[mi].name().c_str(), c.differing, c.count,
                    o.label_a.c_str(), o.label_b.c_str());
        for (const difference& d : c.first)
          std::printf("    %s: %s %s; %s %s\n", call_text(r, in[d.index]).c_str(),
                      o.label_a.c_str(), outcome_text(r.signature, d.a).c_str(), o.label_b.c_str(),
                      outcome_text(r.signature, d.b).c_str());
      }
    }
  }

  std::printf("\n%s: %s\n%s: %s\n%zu arguments per export, seed %" PRIu64, o.label_a.c_str(),
              o.lib_a.c_str(), o.label_b.c_str(), o.lib_b.c_str(), o.samples, o.seed);
  if (o.boxed) std::printf(", uniform in value over x in [%a, %a]", o.box.x_lo, o.box.x_hi);
  if (o.boxed && (o.box.y_lo != 0 || o.box.y_hi != 0))
    std::printf(", y in [%a, %a]", o.box.y_lo, o.box.y_hi);
  std::printf("\n");
  std::size_t total = 0, calls = 0;
  bool missing = false;
  for (std::size_t mi = 0; mi < o.modes.size(); ++mi) {
    std::printf("\n[%s]\n", o.modes[mi].name().c_str());
    for (std::size_t e = 0; e < o.chosen.size(); ++e) {
      const comparison& c = table[mi][e];
      const std::string name(o.chosen[e]->name);
      if (!c.compared) {
        std::printf("  %-11s not compared: absent in %s\n", name.c_str(), c.absent_in.c_str());
        missing = true;
        continue;
      }
      std::printf("  %-11s %zu compared, %zu differ\n", name.c_str(), c.count, c.differing);
      total += c.differing;
      calls += c.count;
    }
  }
  std::printf("\n%zu of %zu results differ\n", total, calls);
  return total != 0 || missing ? 1 : 0;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: vorna-compare-exports LIB_A LIB_B [--samples N] [--seed S] [--modes M,...]\n"
      "       [--exports NAME,...] [--range LO,HI[,YLO,YHI]] [--examples K] [--threads T]\n"
      "       [--labels A,B]\n"
      "modes: default, all, or settings joined by '+': x87-24 x87-53 x87-64 x87-down\n"
      "       x87-up x87-zero sse-down sse-up sse-zero ftz daz x87-unmasked\n"
      "       sse-unmasked unmasked\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  std::vector<std::string> files;
  std::string modes = "default", chosen;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const bool has_value = i + 1 < argc;
      if (arg == "--samples" && has_value)
        o.samples = std::stoull(argv[++i]);
      else if (arg == "--seed" && has_value)
        o.seed = std::stoull(argv[++i]);
      else if (arg == "--modes" && has_value)
        modes = argv[++i];
      else if (arg == "--exports" && has_value)
        chosen = argv[++i];
      else if (arg == "--range" && has_value) {
        std::vector<double> ends;
        std::istringstream items(argv[++i]);
        for (std::string v; std::getline(items, v, ',');) ends.push_back(std::stod(v));
        if (ends.size() != 2 && ends.size() != 4) return usage();
        ends.resize(4, 0.0);
        o.boxed = true;
        o.box = {"--range", ends[0], ends[1], ends[2], ends[3]};
      } else if (arg == "--examples" && has_value)
        o.examples = std::stoull(argv[++i]);
      else if (arg == "--threads" && has_value)
        o.threads = std::max<std::size_t>(1, std::stoull(argv[++i]));
      else if (arg == "--labels" && has_value) {
        const std::string l = argv[++i];
        const std::size_t comma = l.find(',');
        if (comma == std::string::npos) return usage();
        o.label_a = l.substr(0, comma);
        o.label_b = l.substr(comma + 1);
      } else if (arg.rfind("--", 0) == 0) {
        return usage();
      } else {
        files.push_back(arg);
      }
    }
  } catch (const std::exception&) {
    return usage();
  }
  if (files.size() != 2 || o.samples == 0 || !parse_modes(modes, o.modes)) return usage();
  o.lib_a = files[0];
  o.lib_b = files[1];
  if (chosen.empty()) {
    for (const exports::row& r : exports::list) o.chosen.push_back(&r);
  } else {
    std::istringstream names(chosen);
    for (std::string n; std::getline(names, n, ',');) {
      const exports::row* r = exports::find(n);
      if (!r) {
        std::fprintf(stderr, "vorna-compare-exports: no export named %s\n", n.c_str());
        return 2;
      }
      o.chosen.push_back(r);
    }
  }
  try {
    return run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorna-compare-exports: %s\n", e.what());
    return 2;
  }
}
