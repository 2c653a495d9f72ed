// vorna_bench_modes: what the floating-point mode guards cost, in one run.
//
// First the instructions a guard uses or could use to read, save and load
// the caller's modes, each repeated in a loop, against the same loop
// without it:
// - back to back: eight copies per iteration with nothing depending on
//   them, so the processor may overlap them as far as it can;
// - chained: each copy's stored word (or, for an instruction that loads a
//   mode, the word read back after it) is reloaded, ANDed with a mask that
//   is zero at run time and added to the address of the next copy, so one
//   cannot start before the previous has finished. The chain with a plain
//   store in place of the instruction is the floor under those rows, the
//   chain of the read-back instruction alone the floor under the loads.
//
// Then every guard of tools/floating_point_modes.hpp around a kernel that
// does nothing (a double handed back; a long double argument narrowed to
// the double result), against the same kernel without a guard, through the
// same out-of-line call, in throughput and latency (harness.hpp), with the
// caller in the library's modes (the common case) and in modes that make a
// guard switch (53-bit x87 precision; flush-to-zero and denormals-are-zero).
// The caller's modes are loaded at the start of each pass of 1024 calls
// and the default ones at its end, so Google Benchmark's own
// floating-point work runs in the default modes. (In the build with the
// platform's routines in_library_x87_modes is the full guard, and its rows
// show that.) A selected case is timed with its floor, or no guard.
#include <cpuid.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "cases.hpp"
#include "harness.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"

namespace vorna_bench {
namespace {

namespace tools = vorna::math::tools;

// ---------------------------------------------------------------------------
// The instructions.

constexpr std::size_t copies = 8;  // instructions per loop iteration
constexpr std::size_t loops = 256;

// Where the instructions store (fxsave and xsave need 16- and 64-byte
// alignment and up to 576 bytes for the x87 and SSE state).
alignas(64) unsigned char state_area[4096];

// What the loading instructions load: the library's modes and other ones.
struct mode_words {
  std::uint16_t x87_library = tools::fp_modes::x87_library_word;  // offset 0
  std::uint16_t x87_changed = 0x027f;                             // 2: 53-bit precision
  std::uint32_t mxcsr_library = tools::fp_modes::mxcsr_library;   // 4
  std::uint32_t mxcsr_changed = 0x3f80;                           // 8: rounding down
  std::uint32_t unused = 0;                                       // 12
  tools::fp_modes::x87_environment environment{};                 // 16: as fnstenv stores it
};
alignas(64) mode_words words;

// One loop of `copies` instructions: BODY is repeated REPEAT times per
// iteration. Operands: %0 the store address (advanced by zero in the
// chains), %1 a scratch register, %2 the zero mask, %3 the mode words;
// extra inputs (xsave's feature mask) follow.
#define VORNA_BENCH_INSTRUCTION_LOOP(REPEAT, BODY, ...)                                    \
  [](std::uint64_t mask) -> std::uint64_t {                                                \
    unsigned char* p = state_area;                                                         \
    std::uint64_t scratch = 0;                                                             \
    for (std::size_t i = 0; i < loops; ++i)                                                \
      asm volatile(".rept " #REPEAT "\n\t" BODY "\n\t.endr"                                \
                   : "+r"(p), "=&r"(scratch)                                               \
                   : "r"(mask), "r"(&words)__VA_ARGS__                                     \
                   : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", \
                     "st(7)");                                                             \
    return reinterpret_cast<std::uintptr_t>(p) ^ scratch;                                  \
  }

// The chain's tail: reload the word at OFFSET(%0) (MOVE is the load of its
// width), AND it with zero and add it to the address.
#define VORNA_BENCH_CHAIN(MOVE, OFFSET) \
  "\n\t" MOVE " " OFFSET "(%0), %k1\n\tand %2, %1\n\tadd %1, %0"

enum class needs { nothing, avx, xsave };

struct instruction_case {
  std::string name;
  std::string kind;  // "back to back" or "chained"
  needs feature;
  std::uint64_t (*pass)(std::uint64_t);
  std::string floor;  // the name of the row it is compared with
};

const char* const back_to_back = "back to back";
const char* const chained = "chained";

std::vector<instruction_case> instruction_cases() {
  const std::string empty = "empty loop", store = "plain store, reloaded";
  const std::string fnstcw_chain = "fnstcw", stmxcsr_chain = "stmxcsr";
  return {
      {empty, back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, ""), ""},
      {store, chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "movw $0x37f, (%0)" VORNA_BENCH_CHAIN("movzwl", "")), ""},

      {"fnstcw", back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, "fnstcw (%0)"),
       empty},
      {"fnstcw", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fnstcw (%0)" VORNA_BENCH_CHAIN("movzwl", "")), store},

      {"fldcw, the same word", back_to_back, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fldcw (%3)"), empty},
      {"fldcw, the same word", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fldcw (%3)\n\tfnstcw (%0)" VORNA_BENCH_CHAIN("movzwl", "")),
       fnstcw_chain},
      {"fldcw, a changed word", back_to_back, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(4, "fldcw 2(%3)\n\tfldcw (%3)"), empty},
      {"fldcw, a changed word", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(
           4, "fldcw 2(%3)\n\tfnstcw (%0)" VORNA_BENCH_CHAIN(
                  "movzwl", "") "\n\tfldcw (%3)\n\tfnstcw (%0)" VORNA_BENCH_CHAIN("movzwl", "")),
       fnstcw_chain},

      {"stmxcsr", back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, "stmxcsr (%0)"),
       empty},
      {"stmxcsr", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "stmxcsr (%0)" VORNA_BENCH_CHAIN("movl", "")), store},
      {"vstmxcsr", back_to_back, needs::avx, VORNA_BENCH_INSTRUCTION_LOOP(8, "vstmxcsr (%0)"),
       empty},
      {"vstmxcsr", chained, needs::avx,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "vstmxcsr (%0)" VORNA_BENCH_CHAIN("movl", "")), store},

      {"ldmxcsr, the same word", back_to_back, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "ldmxcsr 4(%3)"), empty},
      {"ldmxcsr, the same word", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8,
                                    "ldmxcsr 4(%3)\n\tstmxcsr (%0)" VORNA_BENCH_CHAIN("movl", "")),
       stmxcsr_chain},
      {"ldmxcsr, a changed word", back_to_back, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(4, "ldmxcsr 8(%3)\n\tldmxcsr 4(%3)"), empty},
      {"ldmxcsr, a changed word", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(
           4, "ldmxcsr 8(%3)\n\tstmxcsr (%0)" VORNA_BENCH_CHAIN(
                  "movl", "") "\n\tldmxcsr 4(%3)\n\tstmxcsr (%0)" VORNA_BENCH_CHAIN("movl", "")),
       stmxcsr_chain},

      {"fnstenv", back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, "fnstenv (%0)"),
       empty},
      {"fnstenv", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fnstenv (%0)" VORNA_BENCH_CHAIN("movzwl", "")), store},
      {"fldenv", back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, "fldenv 16(%3)"),
       empty},
      {"fldenv", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8,
                                    "fldenv 16(%3)\n\tfnstcw (%0)" VORNA_BENCH_CHAIN("movzwl", "")),
       fnstcw_chain},
      {"fnstenv, then fldenv", back_to_back, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fnstenv (%0)\n\tfldenv (%0)"), empty},
      {"fnstenv, then fldenv", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(
           8, "fnstenv (%0)\n\tfldenv (%0)\n\tfnstcw 64(%0)" VORNA_BENCH_CHAIN("movzwl", "64")),
       fnstcw_chain},

      // MXCSR is at offset 24 of the area both store.
      {"fxsave", back_to_back, needs::nothing, VORNA_BENCH_INSTRUCTION_LOOP(8, "fxsave (%0)"),
       empty},
      {"fxsave", chained, needs::nothing,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "fxsave (%0)" VORNA_BENCH_CHAIN("movl", "24")), store},
      // xsave of the SSE state alone (feature mask 2 in EDX:EAX).
      {"xsave, SSE state", back_to_back, needs::xsave,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "xsave (%0)", , "a"(2), "d"(0)), empty},
      {"xsave, SSE state", chained, needs::xsave,
       VORNA_BENCH_INSTRUCTION_LOOP(8, "xsave (%0)" VORNA_BENCH_CHAIN("movl", "24"), , "a"(2),
                                    "d"(0)),
       store},
  };
}

#undef VORNA_BENCH_CHAIN
#undef VORNA_BENCH_INSTRUCTION_LOOP

bool available(needs n) {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool os_saves = (c & bit_OSXSAVE) != 0;
  switch (n) {
    case needs::nothing:
      return true;
    case needs::xsave:
      return os_saves;
    case needs::avx:
      return __builtin_cpu_supports("avx");
  }
  return false;
}

std::string instruction_name(const instruction_case& c) {
  return "instruction|" + c.name + "|" + c.kind;
}

// ---------------------------------------------------------------------------
// The guards.

// Every guard of floating_point_modes.hpp, by name: a new kind of guard is
// one more entry here.
#define VORNA_BENCH_GUARDS(X) \
  X(in_library_modes)         \
  X(in_library_x87_modes)     \
  X(in_library_modes_keeping_flush_mode)

struct no_guard {
  static constexpr const char* name = "no guard";
  template <class F, class... A>
  static double run(F compute, A... a) {
    return compute(a...);
  }
};
#define VORNA_BENCH_GUARD_TYPE(guard)           \
  struct guard##_guard {                        \
    static constexpr const char* name = #guard; \
    template <class F, class... A>              \
    static double run(F compute, A... a) {      \
      return tools::guard(compute, a...);       \
    }                                           \
  };
VORNA_BENCH_GUARDS(VORNA_BENCH_GUARD_TYPE)
#undef VORNA_BENCH_GUARD_TYPE

// The kernels: nothing to compute, so the row shows the guard alone.
struct double_kernel {
  static constexpr const char* name = "double";
  using argument = double;
  double operator()(double x) const { return x; }
};
struct long_double_kernel {
  static constexpr const char* name = "long double";
  using argument = long double;
  double operator()(long double x) const { return static_cast<double>(x); }
};

// The guarded kernel behind an out-of-line function, as an export is.
template <class Guard, class Kernel>
__attribute__((noinline)) double guarded(typename Kernel::argument x) {
  return Guard::run(Kernel(), x);
}

// The caller's modes around a pass.
struct caller_modes {
  std::string name;
  std::uint16_t x87;
  std::uint32_t mxcsr;
};
std::vector<caller_modes> caller_mode_cases() {
  return {{"default", tools::fp_modes::x87_library_word, tools::fp_modes::mxcsr_library},
          {"x87 53-bit precision", 0x027f, tools::fp_modes::mxcsr_library},
          {"MXCSR FTZ and DAZ", tools::fp_modes::x87_library_word, 0x9fc0}};
}

void load_modes(std::uint16_t x87, std::uint32_t mxcsr) {
  asm volatile("fldcw %0\n\tldmxcsr %1" : : "m"(x87), "m"(mxcsr) : "memory");
}

struct guard_case {
  std::string guard, kernel;
  any_function function;
  bool long_double_argument;
};

template <class Guard, class Kernel>
guard_case make_guard_case() {
  return {Guard::name, Kernel::name, reinterpret_cast<any_function>(&guarded<Guard, Kernel>),
          std::is_same<typename Kernel::argument, long double>::value};
}

template <class Guard>
void add_guard_cases(std::vector<guard_case>& v) {
  v.push_back(make_guard_case<Guard, double_kernel>());
  v.push_back(make_guard_case<Guard, long_double_kernel>());
}

std::vector<guard_case> guard_cases() {
  std::vector<guard_case> v;
  add_guard_cases<no_guard>(v);
#define VORNA_BENCH_ADD_GUARD(guard) add_guard_cases<guard##_guard>(v);
  VORNA_BENCH_GUARDS(VORNA_BENCH_ADD_GUARD)
#undef VORNA_BENCH_ADD_GUARD
  return v;
}

std::string guard_name(const std::string& guard, const std::string& kernel,
                       const caller_modes& modes, mode m) {
  return "guard|" + guard + "|" + kernel + "|" + modes.name + "|" + mode_name(m);
}

std::shared_ptr<const inputs> guard_inputs() {
  auto in = std::make_shared<inputs>();
  std::mt19937_64 g(name_seed("guard", "arguments"));
  std::uniform_real_distribution<double> d(0.5, 2.0);
  for (std::size_t i = 0; i < input_count; ++i) {
    in->x.push_back(d(g));
    in->y_long.push_back(d(g));
  }
  return in;
}

template <class R, class X>
std::function<std::uint64_t(std::uint64_t)> guard_pass(R (*f)(X), const X* x, mode m,
                                                       const caller_modes& modes) {
  const std::uint16_t x87 = modes.x87;
  const std::uint32_t mxcsr = modes.mxcsr;
  return [f, x, m, x87, mxcsr](std::uint64_t mask) {
    load_modes(x87, mxcsr);
    const std::uint64_t r = m == mode::throughput ? throughput_pass(f, x, input_count)
                                                  : latency_pass(f, x, input_count, mask);
    load_modes(tools::fp_modes::x87_library_word, tools::fp_modes::mxcsr_library);
    return r;
  };
}

}  // namespace
}  // namespace vorna_bench

int main(int argc, char** argv) {
  using namespace vorna_bench;
  const command_line line = initialize(argc, argv, "--unused=");
  asm volatile("fnstenv %0\n\tfldcw %1" : "=m"(words.environment) : "m"(words.x87_library));

  // A selected case brings its floor along: the rows print what they cost
  // beyond it.
  const std::vector<instruction_case> instructions = instruction_cases();
  std::set<std::string> selected;
  for (const instruction_case& c : instructions)
    if (available(c.feature) && std::regex_search(instruction_name(c), line.cases)) {
      selected.insert(instruction_name(c));
      if (!c.floor.empty()) selected.insert("instruction|" + c.floor + "|" + c.kind);
    }
  for (const instruction_case& c : instructions)
    if (selected.count(instruction_name(c)) != 0)
      register_pass(instruction_name(c), loops * copies, c.pass);

  const std::vector<guard_case> guards = guard_cases();
  const std::vector<caller_modes> modes = caller_mode_cases();
  const auto in = guard_inputs();
  for (const guard_case& c : guards)
    for (const caller_modes& cm : modes)
      for (mode m : {mode::throughput, mode::latency}) {
        const std::string name = guard_name(c.guard, c.kernel, cm, m);
        if (std::regex_search(name, line.cases))
          selected.insert(name), selected.insert(guard_name(no_guard::name, c.kernel, cm, m));
      }
  for (const guard_case& c : guards)
    for (const caller_modes& cm : modes)
      for (mode m : {mode::throughput, mode::latency}) {
        const std::string name = guard_name(c.guard, c.kernel, cm, m);
        if (selected.count(name) == 0) continue;
        auto pass =
            c.long_double_argument
                ? guard_pass(reinterpret_cast<double (*)(long double)>(c.function),
                             in->y_long.data(), m, cm)
                : guard_pass(reinterpret_cast<double (*)(double)>(c.function), in->x.data(), m, cm);
        register_pass(name, input_count, pass);
      }

  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cerr << '\n';
  std::cout << machine_description() << '\n';

  // Instruction rows: ns per instruction, and beyond the row's floor.
  std::vector<std::vector<std::string>> rows = {
      {"instruction", "how", "ns", "floor", "beyond the floor"}};
  auto instruction_time = [&](const std::string& name, const std::string& kind) {
    return reporter.best("instruction|" + name + "|" + kind);
  };
  for (const instruction_case& c : instructions) {
    const double* t = instruction_time(c.name, c.kind);
    if (!t) continue;
    const double* f = c.floor.empty() ? nullptr : instruction_time(c.floor, c.kind);
    rows.push_back({c.name, c.kind, fixed(*t, 2), c.floor.empty() ? "-" : c.floor,
                    f ? fixed(*t - *f, 2) : "-"});
  }
  if (rows.size() > 1) std::cout << format_table(rows) << '\n';

  // Guard rows: ns per call, and beyond the same kernel without a guard in
  // the same caller modes.
  rows = {{"guard", "kernel", "caller modes", "thr", "lat", "thr beyond none", "lat beyond none"}};
  for (const guard_case& c : guards)
    for (const caller_modes& cm : modes) {
      const double* t = reporter.best(guard_name(c.guard, c.kernel, cm, mode::throughput));
      const double* l = reporter.best(guard_name(c.guard, c.kernel, cm, mode::latency));
      if (!t && !l) continue;
      const double* t0 = reporter.best(guard_name(no_guard::name, c.kernel, cm, mode::throughput));
      const double* l0 = reporter.best(guard_name(no_guard::name, c.kernel, cm, mode::latency));
      rows.push_back({c.guard, c.kernel, cm.name, time_cell(t), time_cell(l),
                      t && t0 ? fixed(*t - *t0, 2) : "-", l && l0 ? fixed(*l - *l0, 2) : "-"});
    }
  if (rows.size() > 1) std::cout << format_table(rows);
  if (reporter.runs_seen() == 0) std::cout << "No instruction or guard case matches.\n";
  return 0;
}
