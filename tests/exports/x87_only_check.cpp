// Checks, on the machine code of a built library, the claim behind the
// lighter mode guard: an export guarded for the x87 control word alone
// executes no SSE floating-point instruction that reads MXCSR.
//
// The guard records where it stands (a section of addresses, see
// tools/floating_point_modes.hpp). From the entry of each export that holds
// such a record, every instruction the export can reach is followed: both
// ways of a conditional jump, jump and call targets (the cold parts GCC
// splits off included) and the return from a call. An instruction whose
// result or exceptions depend on MXCSR (its rounding, flush-to-zero,
// denormals-are-zero or masks) is a fault: SSE arithmetic, square roots,
// minimum and maximum, compares, conversions, roundings, fused operations.
// So is an instruction that loads MXCSR (ldmxcsr, the restores of saved
// state): the guard leaves the register as the caller set it and does not
// hand it back. Moves, shuffles and the bitwise and integer instructions
// are not, nor is stmxcsr, a plain store of the register whose result
// depends on no mode (a kernel may read the caller's flush-to-zero and
// denormals-are-zero that way; the walk counts where it does), nor an
// addsd or subsd at an address that an exact SSE sum recorded (a second
// section of addresses): its caller guarantees normal operands and an
// exact, normal result, on which no field of MXCSR acts. Any other
// MXCSR-reading instruction, an addsd beside the recorded one included, is
// still a fault, and so is a recorded address where no addsd or subsd
// starts. Code
// the walk cannot follow is a fault too: an indirect jump or call, or a
// call out of the library to a routine not known to use no floating point.
//
//   x87_only_check [--all] [--expect-marks | --expect-no-marks] LIBRARY
//
// --all lists, for every export, the MXCSR-reading instructions it reaches
// (where they are and through which functions), marked or not.
// --expect-marks fails when no export is marked (a guard that records
// nothing would make the check vacuous); --expect-no-marks fails when any
// is (the build with the platform's routines keeps the full guard).
#include <cxxabi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The section the x87-only guard writes its addresses to.
constexpr const char* kMarkSection = "vorna_x87_only_guards";
// The section where each exact SSE sum writes the address of its addsd or
// subsd.
constexpr const char* kExactSumSection = "vorna_exact_sse_sums";

struct instruction {
  std::uint64_t address = 0;
  std::string mnemonic;
  std::string operands;
  std::string function;  // the symbol the disassembler puts it under
};

struct export_symbol {
  std::string name;
  std::uint64_t address = 0, size = 0;
};

std::string run_command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    std::fprintf(stderr, "cannot run %s\n", command.c_str());
    std::exit(2);
  }
  std::string out;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    out.append(buffer, n);
  return out;
}

std::string quoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string demangled(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : name;
}

// Short form of a function name for paths: the demangled name without its
// template arguments and parameters.
std::string short_name(const std::string& name) {
  const std::string full = demangled(name);
  std::string out;
  int depth = 0;
  for (char c : full) {
    if (c == '<' || c == '(') ++depth;
    if (depth == 0) out += c;
    if ((c == '>' || c == ')') && depth > 0) --depth;
  }
  return out.empty() ? full : out;
}

std::map<std::uint64_t, instruction> disassemble(const std::string& library) {
  const std::string text =
      run_command("objdump -d -w --no-show-raw-insn " + quoted(library) + " 2>&1");
  static const std::regex function_line(R"(^([0-9a-f]+) <(.+)>:$)");
  static const std::regex instruction_line(R"(^ *([0-9a-f]+):\t(.*)$)");
  static const std::set<std::string> prefixes = {"notrack", "bnd",  "rep",   "repz",
                                                 "repnz",   "repe", "repne", "lock",
                                                 "data16",  "cs",   "ds",    "addr32"};
  std::map<std::uint64_t, instruction> code;
  std::istringstream lines(text);
  std::string function;
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, function_line)) {
      function = m[2];
      continue;
    }
    if (!std::regex_match(line, m, instruction_line)) continue;
    instruction in;
    in.address = std::stoull(m[1], nullptr, 16);
    in.function = function;
    std::string body = m[2];
    if (const auto hash = body.find('#'); hash != std::string::npos) body.resize(hash);
    std::istringstream words(body);
    std::string word;
    while (words >> word && prefixes.count(word)) {
    }
    in.mnemonic = word;
    std::getline(words, in.operands);
    const auto first = in.operands.find_first_not_of(" \t");
    in.operands = first == std::string::npos ? "" : in.operands.substr(first);
    while (!in.operands.empty() && std::isspace(static_cast<unsigned char>(in.operands.back())))
      in.operands.pop_back();
    code[in.address] = in;
  }
  if (code.empty()) {
    std::fprintf(stderr, "objdump found no code in %s:\n%s\n", library.c_str(),
                 text.substr(0, 2000).c_str());
    std::exit(2);
  }
  return code;
}

std::vector<export_symbol> exported_functions(const std::string& library) {
  const std::string text = run_command("readelf -W --dyn-syms " + quoted(library));
  std::vector<export_symbol> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, value, size, type, bind, visibility, index, name;
    if (!(words >> number >> value >> size >> type >> bind >> visibility >> index >> name))
      continue;
    if (type != "FUNC" || index == "UND") continue;
    export_symbol s;
    s.name = name.substr(0, name.find('@'));
    s.address = std::stoull(value, nullptr, 16);
    s.size = std::stoull(size, nullptr, 0);
    out.push_back(s);
  }
  return out;
}

// The addresses recorded in a section (8 bytes each, little-endian): where
// the x87-only guards stand, or where the exact SSE sums do.
std::vector<std::uint64_t> recorded_addresses(const std::string& library, const char* section) {
  const std::string sections = run_command("readelf -W -S " + quoted(library));
  if (sections.find(section) == std::string::npos) return {};
  const std::string text =
      run_command("readelf -W -x " + std::string(section) + " " + quoted(library));
  static const std::regex dump_line(R"(^\s*0x[0-9a-f]+ ((?:[0-9a-f]{2,8} ){1,4}).*$)");
  std::vector<unsigned char> bytes;
  std::istringstream lines(text);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, m, dump_line)) continue;
    std::istringstream groups(m[1]);
    for (std::string group; groups >> group;)
      for (std::size_t i = 0; i + 1 < group.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(group.substr(i, 2), nullptr, 16)));
  }
  std::vector<std::uint64_t> marks;
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | bytes[i + k];
    marks.push_back(v);
  }
  return marks;
}

// Instructions whose result or exceptions depend on MXCSR. The SSE and AVX
// forms alike (a leading v), scalar and packed.
bool depends_on_mxcsr(const instruction& in) {
  static const std::regex arithmetic(
      R"(^v?(add|sub|mul|div|sqrt|min|max|hadd|hsub|addsub|rcp|rsqrt|dp|round|getexp|getmant|scalef|range|reduce|rndscale|fixupimm)(ss|sd|ps|pd|sh|ph)$)");
  static const std::regex compare(R"(^v?(u?comis[sd]|cmp[a-z]*(ss|sd|ps|pd)))");
  static const std::regex conversion(R"(^v?cvt)");
  static const std::regex fused(R"(^vf(n?m(add|sub)|maddsub|msubadd))");
  const std::string& m = in.mnemonic;
  if (std::regex_search(m, compare)) {
    // cmpsb/cmpsw/cmpsl/cmpsq are the string compares; an SSE compare has
    // an xmm or ymm operand.
    return in.operands.find("%xmm") != std::string::npos ||
           in.operands.find("%ymm") != std::string::npos;
  }
  return std::regex_match(m, arithmetic) || std::regex_search(m, conversion) ||
         std::regex_search(m, fused);
}

// Instructions that load MXCSR: ldmxcsr and the restores of a saved
// processor state, which carry MXCSR with them.
bool loads_mxcsr(const instruction& in) {
  static const std::regex load(R"(^v?ldmxcsr$|^fxrstor(64)?$|^xrstors?(64)?$)");
  return std::regex_match(in.mnemonic, load);
}

// The one MXCSR instruction allowed: the store of the register, which
// reads it as it is and does not depend on what it holds.
bool stores_mxcsr(const instruction& in) {
  return in.mnemonic == "stmxcsr" || in.mnemonic == "vstmxcsr";
}

// The instructions an exact SSE sum may record.
bool is_exact_sum_instruction(const instruction& in) {
  return in.mnemonic == "addsd" || in.mnemonic == "subsd";
}

// Routines outside the library that the walk does not enter, with the
// reason each may be called from an x87-only export: they use no floating
// point. Those marked as not returning end the path.
struct external_routine {
  const char* name;
  bool returns;
};
constexpr external_routine kKnownExternals[] = {
    {"__errno_location", true},     // the address of this thread's errno
    {"__cxa_guard_acquire", true},  // the run time's guard of statics: integer
    {"__cxa_guard_release", true},  // atomics and futex calls
    {"__cxa_guard_abort", true},   {"abort", false},          {"__assert_fail", false},
    {"__stack_chk_fail", false},   {"_Unwind_Resume", false},
};

const external_routine* known_external(const std::string& name) {
  for (const external_routine& r : kKnownExternals)
    if (name == r.name) return &r;
  return nullptr;
}

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

struct finding {
  std::uint64_t address;
  std::string what;  // the instruction, or why the walk cannot go on
};

struct walk_result {
  std::vector<finding> findings;
  std::size_t instructions = 0;
  std::size_t mxcsr_stores = 0;  // stmxcsr reached: allowed, counted
  std::size_t exact_sums = 0;    // recorded addsd or subsd reached: allowed, counted
  std::set<std::string> functions;
  std::map<std::uint64_t, std::uint64_t> came_from;
};

// Every instruction reachable from entry.
walk_result walk(const std::map<std::uint64_t, instruction>& code, std::uint64_t entry,
                 const std::set<std::uint64_t>& exact_sums) {
  static const std::regex direct_target(R"(^([0-9a-f]+) <(.+)>$)");
  walk_result r;
  std::set<std::uint64_t> seen{entry};
  std::deque<std::uint64_t> pending{entry};
  auto reach = [&](std::uint64_t to, std::uint64_t from) {
    if (seen.insert(to).second) {
      r.came_from[to] = from;
      pending.push_back(to);
    }
  };
  while (!pending.empty()) {
    const std::uint64_t at = pending.front();
    pending.pop_front();
    const auto it = code.find(at);
    if (it == code.end()) {
      r.findings.push_back({at, "a jump to an address where no instruction starts"});
      continue;
    }
    const instruction& in = it->second;
    ++r.instructions;
    r.functions.insert(in.function);
    const auto next = std::next(it);
    const std::uint64_t fall_through = next == code.end() ? 0 : next->first;
    const std::string& m = in.mnemonic;
    if (depends_on_mxcsr(in)) {
      if (exact_sums.count(at) && is_exact_sum_instruction(in))
        ++r.exact_sums;
      else
        r.findings.push_back({at, m + " " + in.operands});
    }
    if (loads_mxcsr(in)) r.findings.push_back({at, m + " " + in.operands + " (loads MXCSR)"});
    if (stores_mxcsr(in)) ++r.mxcsr_stores;
    if (m == "ret" || m == "retq" || m == "ud2" || m == "hlt" || m == "int3") continue;
    const bool is_jump = starts_with(m, "j") || starts_with(m, "loop");
    const bool is_call = starts_with(m, "call");
    if (m == "(bad)") {
      r.findings.push_back({at, "an instruction the disassembler cannot decode"});
      continue;
    }
    if (!is_jump && !is_call) {
      reach(fall_through, at);
      continue;
    }
    std::smatch t;
    if (in.operands.empty() || in.operands[0] == '*' ||
        !std::regex_match(in.operands, t, direct_target)) {
      r.findings.push_back({at, "an indirect " + m + " (" + in.operands + "), not followed"});
      continue;
    }
    const std::uint64_t target = std::stoull(t[1], nullptr, 16);
    const std::string label = t[2];
    bool returns = true;
    if (const auto plt = label.find("@plt"); plt != std::string::npos) {
      const std::string name = label.substr(0, plt);
      const external_routine* known = known_external(name);
      if (!known)
        r.findings.push_back({at, "a call of " + name + " outside the library, not checked"});
      else
        returns = known->returns;
      r.functions.insert(name + "@plt");
    } else {
      reach(target, at);
    }
    if (m == "jmp" || m == "jmpq") continue;
    if (returns) reach(fall_through, at);
  }
  return r;
}

// The functions a path from the entry to an instruction passes through.
std::string path_to(const walk_result& r, const std::map<std::uint64_t, instruction>& code,
                    std::uint64_t address) {
  std::vector<std::string> names;
  for (std::uint64_t at = address;;) {
    const auto it = code.find(at);
    const std::string name = it == code.end() ? "?" : short_name(it->second.function);
    if (names.empty() || names.back() != name) names.push_back(name);
    const auto from = r.came_from.find(at);
    if (from == r.came_from.end()) break;
    at = from->second;
  }
  std::string out;
  for (auto n = names.rbegin(); n != names.rend(); ++n) out += (out.empty() ? "" : " > ") + *n;
  return out;
}

int usage() {
  std::fprintf(stderr,
               "usage: x87_only_check [--all] [--expect-marks | --expect-no-marks] LIBRARY\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false, expect_marks = false, expect_no_marks = false;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--all")
      all = true;
    else if (a == "--expect-marks")
      expect_marks = true;
    else if (a == "--expect-no-marks")
      expect_no_marks = true;
    else if (!a.empty() && a[0] != '-' && library.empty())
      library = a;
    else
      return usage();
  }
  if (library.empty() || (expect_marks && expect_no_marks)) return usage();

  const auto code = disassemble(library);
  const auto exports = exported_functions(library);
  const auto marks = recorded_addresses(library, kMarkSection);
  const auto sum_marks = recorded_addresses(library, kExactSumSection);
  int faults = 0;

  // A recorded exact sum must be an addsd or subsd where the record says:
  // anything else there would be allowed under a false name.
  std::set<std::uint64_t> exact_sums;
  for (std::uint64_t mark : sum_marks) {
    const auto it = code.find(mark);
    if (it == code.end() || !is_exact_sum_instruction(it->second)) {
      std::printf("FAULT: an exact SSE sum recorded at 0x%llx, where %s\n",
                  static_cast<unsigned long long>(mark),
                  it == code.end() ? "no instruction starts"
                                   : ("the instruction is " + it->second.mnemonic).c_str());
      ++faults;
      continue;
    }
    exact_sums.insert(mark);
  }

  std::set<std::string> marked;
  for (std::uint64_t mark : marks) {
    const export_symbol* owner = nullptr;
    for (const export_symbol& e : exports)
      if (mark >= e.address && mark < e.address + e.size) owner = &e;
    if (!owner) {
      std::printf(
          "FAULT: an x87-only guard at 0x%llx lies in no export (%s): its export "
          "cannot be named\n",
          static_cast<unsigned long long>(mark),
          code.count(mark) ? code.at(mark).function.c_str() : "no instruction there");
      ++faults;
      continue;
    }
    marked.insert(owner->name);
  }
  if (expect_marks && marked.empty() && faults == 0) {
    std::printf("FAULT: no export of %s carries the x87-only guard\n", library.c_str());
    ++faults;
  }
  if (expect_no_marks && !marks.empty()) {
    std::printf("FAULT: %zu x87-only guards in %s, which must keep the full guard\n", marks.size(),
                library.c_str());
    ++faults;
  }

  std::size_t checked = 0;
  for (const export_symbol& e : exports) {
    const bool is_marked = marked.count(e.name) != 0;
    if (!is_marked && !all) continue;
    const walk_result r = walk(code, e.address, exact_sums);
    const std::string name = demangled(e.name);
    if (is_marked) ++checked;
    if (r.findings.empty()) {
      std::string stores;
      if (r.mxcsr_stores != 0)
        stores = "; the plain store stmxcsr at " + std::to_string(r.mxcsr_stores) +
                 (r.mxcsr_stores == 1 ? " place" : " places");
      if (r.exact_sums != 0)
        stores += "; the recorded exact sum at " + std::to_string(r.exact_sums) +
                  (r.exact_sums == 1 ? " place" : " places");
      std::printf(
          "%-40s %s: reaches no MXCSR-reading instruction (%zu instructions in %zu "
          "functions%s)\n",
          name.c_str(), is_marked ? "x87 only" : "full guard or none", r.instructions,
          r.functions.size(), stores.c_str());
      continue;
    }
    std::printf("%-40s %s: reaches %zu MXCSR-reading or unchecked instructions:\n", name.c_str(),
                is_marked ? "x87 only, FAULT" : "full guard or none", r.findings.size());
    if (is_marked) ++faults;
    for (const finding& f : r.findings)
      std::printf("    %8llx  %-40s via %s\n", static_cast<unsigned long long>(f.address),
                  f.what.c_str(), path_to(r, code, f.address).c_str());
  }
  std::printf("%zu exports with the x87-only guard checked in %s, %d faults\n", checked,
              library.c_str(), faults);
  return faults == 0 ? 0 : 1;
}
