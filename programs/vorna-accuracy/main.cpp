// vorna-accuracy: measures the error of every transcendental export against
// MPFR, beside the platform's libm on the same inputs.
//
//   vorna-accuracy [--function F]... [--samples N] [--seed S] [--threads T]
//                  [--intervals] [--plot DIR] [--maxima [--hard-cases DIR]]
//   vorna-accuracy --routines [--samples N] [--seed S] [--threads T]
//
// For each function it draws a reproducible sample (half of it uniform over
// the bit patterns of the function's domain, half uniform in value over the
// working intervals of its kernel), evaluates both libraries, and prints the
// maximum and mean error in ulps of the exact value, the share of correctly
// rounded results and the input of the largest error. --intervals adds one
// line per working interval. --plot writes DIR/<f>.png, the error against
// the argument over a range of ordinary arguments, both libraries in one
// picture (gnuplot). --maxima measures, beside the sample, the neighbours of
// every branch threshold and the published hard-to-round inputs, and prints
// the table of the accuracy report: for each library the largest error of
// all these measurements, which one it comes from and where, with the mean
// and the correctly rounded share of the sample.
// --routines measures the library's own elementary routines instead, N
// arguments per routine, beside the platform's.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "routines_report.hpp"

namespace {

using namespace vorna::testing;

struct options {
  std::vector<function> functions;
  std::size_t samples = 100000;
  std::uint64_t seed = 1;
  unsigned threads = 0;
  bool intervals = false;
  bool maxima = false;
  std::string hard_case_dir;  // empty: VORNA_HARDCASES_DIR, if set
  bool routines = false;
  std::string plot_dir;
};

[[noreturn]] void usage(const char* why) {
  if (why) std::fprintf(stderr, "vorna-accuracy: %s\n", why);
  std::fprintf(stderr,
               "usage: vorna-accuracy [--function F]... [--samples N] [--seed S] [--threads T]\n"
               "                      [--intervals] [--plot DIR] [--maxima [--hard-cases DIR]]\n"
               "       vorna-accuracy --routines [--samples N] [--seed S] [--threads T]\n"
               "functions: acosh asinh atanh cbrt erf erfc expm1 log1p hypot tgamma lgamma\n");
  std::exit(why ? 2 : 0);
}

std::uint64_t parse_count(const char* s, const char* what) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (!*s || *end || errno || s[0] == '-') usage((std::string("bad ") + what + ": " + s).c_str());
  return v;
}

options parse(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage((a + " needs a value").c_str());
      return argv[++i];
    };
    if (a == "--function" || a == "-f") {
      std::stringstream list(value());
      std::string item;
      while (std::getline(list, item, ',')) {
        function f;
        if (!function_by_name(item, f)) usage(("unknown function: " + item).c_str());
        o.functions.push_back(f);
      }
    } else if (a == "--samples" || a == "-n") {
      o.samples = parse_count(value(), "sample count");
      if (o.samples == 0) usage("the sample count must be positive");
    } else if (a == "--seed") {
      o.seed = parse_count(value(), "seed");
    } else if (a == "--threads") {
      o.threads = static_cast<unsigned>(parse_count(value(), "thread count"));
    } else if (a == "--intervals") {
      o.intervals = true;
    } else if (a == "--routines") {
      o.routines = true;
    } else if (a == "--plot") {
      o.plot_dir = value();
    } else if (a == "--maxima") {
      o.maxima = true;
    } else if (a == "--hard-cases") {
      o.hard_case_dir = value();
    } else if (a == "--help" || a == "-h") {
      usage(nullptr);
    } else {
      usage(("unknown option: " + a).c_str());
    }
  }
  if (!o.hard_case_dir.empty() && !o.maxima) usage("--hard-cases needs --maxima");
  if (o.maxima && (o.intervals || !o.plot_dir.empty()))
    usage("--maxima goes with neither --intervals nor --plot");
  return o;
}

std::string hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

std::string input_text(const function_entry& e, const input& in) {
  std::string s = hex(in.x);
  if (e.arity == 2) s += "," + hex(in.y);
  return s;
}

// Summary of the errors of one library on one set of inputs.
struct summary {
  double max = 0.0;
  double sum = 0.0;
  std::size_t finite = 0, correctly_rounded = 0, count = 0;
  std::size_t worst = 0;
  bool any = false;
};

summary summarise(const std::vector<double>& err, std::size_t begin, std::size_t end) {
  summary s;
  for (std::size_t i = begin; i < end; ++i) {
    const double e = err[i];
    ++s.count;
    if (e <= 0.5) ++s.correctly_rounded;
    if (std::isfinite(e)) {
      s.sum += e;
      ++s.finite;
    }
    if (!s.any || e > s.max) {
      s.max = e;
      s.worst = i;
      s.any = true;
    }
  }
  return s;
}

std::string number(double v) {
  char buf[32];
  if (std::isinf(v)) return "inf";
  if (v != 0 && (v >= 1e5 || v < 1e-3))
    std::snprintf(buf, sizeof buf, "%.3g", v);
  else
    std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// One function's sample: the bit-pattern half, then each interval's share.
struct sample {
  std::vector<input> inputs;
  std::vector<std::size_t> interval_begin;  // one per interval, plus the end
};

// The engine of one function, seeded from the seed and the function, so
// that a function's sample does not depend on which others are measured.
std::mt19937_64 function_engine(const function_entry& e, std::uint64_t seed) {
  std::seed_seq seq{seed, static_cast<std::uint64_t>(e.f) + 1};
  return std::mt19937_64(seq);
}

// Appends `count` inputs from next(), passing over those at which the
// export reports an error (the error-contract tests own them).
template <class Next>
void append_values(const function_entry& e, std::size_t count, sample& s, Next next) {
  for (std::size_t i = 0; i < count;) {
    const input in = next();
    if (e.reported_error(in.x)) continue;
    s.inputs.push_back(in);
    ++i;
  }
}

// Interval k's part of `rest` inputs: an equal share, one more for each of
// the first rest % intervals.
std::size_t interval_share(std::size_t rest, std::size_t intervals, std::size_t k) {
  return rest / intervals + (k < rest % intervals ? 1 : 0);
}

// Half the sample uniform over the bit patterns of the domain, which sees
// every binade; the other half uniform in value over each working
// interval, which sees each method of the kernel where it is used.
sample draw(const function_entry& e, std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng = function_engine(e, seed);
  sample s;
  const std::size_t bits = (n + 1) / 2;
  append_values(e, bits, s, [&] { return sample_domain(e, rng); });
  const std::size_t rest = n - bits;
  for (std::size_t k = 0; k < e.intervals.size(); ++k) {
    s.interval_begin.push_back(s.inputs.size());
    append_values(e, interval_share(rest, e.intervals.size(), k), s,
                  [&] { return sample_interval(e, e.intervals[k], rng); });
  }
  s.interval_begin.push_back(s.inputs.size());
  return s;
}

class progress_line {
 public:
  void show(const std::string& what, std::size_t done, std::size_t total) {
    std::lock_guard<std::mutex> lock(m_);
    // On a terminal one line redrawn five times a second; into a file or a
    // pipe a line every ten seconds.
    const auto now = std::chrono::steady_clock::now();
    if (done < total &&
        now - last_ < (tty_ ? std::chrono::milliseconds(200) : std::chrono::milliseconds(10000)))
      return;
    if (!tty_ && done == total) return;
    last_ = now;
    std::fprintf(stderr, tty_ ? "\r%-40s %10zu / %zu" : "%s %zu / %zu\n", what.c_str(), done,
                 total);
    std::fflush(stderr);
  }
  void clear() {
    if (!tty_) return;
    std::fprintf(stderr, "\r%-70s\r", "");
    std::fflush(stderr);
  }

 private:
  std::mutex m_;
  const bool tty_ = isatty(2) != 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::vector<double> measure_with_progress(const function_entry& e, const std::vector<input>& in,
                                          bool libm, unsigned threads, progress_line& line,
                                          const std::string& what) {
  std::vector<double> err(in.size());
  parallel_for(
      in.size(), threads,
      [&](std::size_t i) {
        const double r = libm ? call_libm(e, in[i]) : call_vorna(e, in[i]);
        err[i] = ulps(e.f, r, in[i].x, in[i].y);
      },
      [&](std::size_t done) { line.show(what, done, in.size()); });
  return err;
}

// The plotted range: ordinary arguments, where both libraries are used most.
struct plot_range {
  function f;
  double lo, hi;
  const char* xlabel;
};
const plot_range plot_ranges[] = {
    {function::acosh, 1.0, 10.0, "x"},
    {function::asinh, -10.0, 10.0, "x"},
    {function::atanh, -1.0, 1.0, "x"},
    {function::cbrt, -10.0, 10.0, "x"},
    {function::erf, -6.0, 6.0, "x"},
    {function::erfc, -6.0, 27.0, "x"},
    {function::expm1, -5.0, 5.0, "x"},
    {function::log1p, -1.0, 5.0, "x"},
    {function::hypot, 0.0, 1.0, "y/x (x uniform in [1, 2])"},
    {function::tgamma, -10.0, 30.0, "x"},
    {function::lgamma, -10.0, 20.0, "x"},
};

bool make_dir(const std::string& d) {
  struct stat st;
  if (stat(d.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(d.c_str(), 0777) == 0;
}

// The error plot of one function; true when the PNG was written.
bool plot(const function_entry& e, const options& o, progress_line& line) {
  const plot_range* pr = nullptr;
  for (const plot_range& r : plot_ranges)
    if (r.f == e.f) pr = &r;
  if (!pr) return false;
  const std::size_t n = std::min<std::size_t>(o.samples, 20000);
  std::seed_seq seq{o.seed, static_cast<std::uint64_t>(e.f) + 101};
  std::mt19937_64 rng(seq);
  std::uniform_real_distribution<double> u(pr->lo, pr->hi), one_two(1.0, 2.0);
  std::vector<input> in;
  std::vector<double> abscissa;
  while (in.size() < n) {
    input v;
    if (e.arity == 2) {
      v.x = one_two(rng);
      v.y = v.x * u(rng);
    } else {
      v.x = u(rng);
      if (e.reported_error(v.x)) continue;
    }
    in.push_back(v);
    abscissa.push_back(e.arity == 2 ? v.y / v.x : v.x);
  }
  const std::string f = name(e.f);
  const auto ev = measure_with_progress(e, in, false, o.threads, line, f + ": plot, vorna");
  const auto el = measure_with_progress(e, in, true, o.threads, line, f + ": plot, libm");
  // Clip the picture at the 99.9th percentile of both (at least 1 ulp), so
  // that a few large errors do not flatten the rest; clipped points are
  // drawn on the upper edge and counted in the title.
  std::vector<double> all;
  for (double v : ev)
    if (std::isfinite(v)) all.push_back(v);
  for (double v : el)
    if (std::isfinite(v)) all.push_back(v);
  std::sort(all.begin(), all.end());
  double top = all.empty() ? 1.0 : all[static_cast<std::size_t>(0.999 * (all.size() - 1))];
  top = std::max(1.0, top * 1.1);
  std::size_t clipped = 0;
  const std::string data = o.plot_dir + "/" + f + ".dat";
  {
    std::ofstream out(data);
    out.precision(17);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const double a = std::min(ev[i], top), b = std::min(el[i], top);
      clipped += (ev[i] > top) + (el[i] > top);
      out << abscissa[i] << ' ' << a << ' ' << b << '\n';
    }
  }
  const std::string script = o.plot_dir + "/" + f + ".gp";
  {
    std::ofstream gp(script);
    // Two panels over the same axes, this library above the platform's, so
    // that neither cloud hides the other.
    gp << "set terminal pngcairo noenhanced size 1000,760 font 'sans,10'\n"
       << "set output '" << o.plot_dir << "/" << f << ".png'\n"
       << "set multiplot layout 2,1 title '" << f << ": error in ulps of the exact value at " << n
       << " uniform arguments"
       << (clipped ? ", " + std::to_string(clipped) + " points clipped at the top" : std::string())
       << "'\n"
       << "set xrange [" << pr->lo << ":" << pr->hi << "]\nset yrange [0:" << top << "]\n"
       << "set ylabel 'error (ulps)'\nset grid\nset key top right opaque box\n"
       << "set format x ''\nset tmargin 1.5\nset bmargin 0.5\n"
       << "plot '" << data
       << "' using 1:2 with points pt 7 ps 0.25 lc rgb '#1b9e77' title 'libvorna_math_c99'\n"
       << "set format x '%g'\nset xlabel '" << pr->xlabel << "'\nset tmargin 0.5\nset bmargin 3\n"
       << "plot '" << data
       << "' using 1:3 with points pt 7 ps 0.25 lc rgb '#d95f02' title 'platform libm'\n"
       << "unset multiplot\n";
  }
  const int rc = std::system(("gnuplot '" + script + "'").c_str());
  std::remove(data.c_str());
  std::remove(script.c_str());
  return rc == 0;
}

// One measurement of one function: its name and inputs.
struct measurement {
  const char* name;
  std::vector<input> inputs;
};

// The largest error of one library over all measurements, and where.
struct known_maximum {
  double error = -1.0;
  const char* from = "";
  input at;
};

void take_maximum(known_maximum& m, const measurement& set, const std::vector<double>& err) {
  for (std::size_t i = 0; i < err.size(); ++i)
    if (err[i] > m.error) m = {err[i], set.name, set.inputs[i]};
}

// --maxima: the table of the accuracy report.
int print_maxima(const std::vector<const function_entry*>& chosen, const options& o,
                 progress_line& line) {
  // The catalogue reads the folder from VORNA_HARDCASES_DIR before the one
  // it is given, so a folder named on the command line is put there.
  if (!o.hard_case_dir.empty()) setenv("VORNA_HARDCASES_DIR", o.hard_case_dir.c_str(), 1);
  const std::string dir = hard_case_dir("");
  std::printf(
      "| function | vorna max | from | worst input | vorna mean | vorna CR | libm max | from | "
      "worst input | libm mean | libm CR |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::vector<std::string> missing;
  for (const function_entry* e : chosen) {
    const std::string f = name(e->f);
    std::vector<measurement> sets;
    sets.push_back({"sample", draw(*e, o.samples, o.seed).inputs});
    sets.push_back({"thresholds", threshold_neighbours(*e)});
    bool found = false;
    if (!dir.empty()) {
      std::vector<input> hard = hard_cases(*e, dir, found);
      if (found) sets.push_back({"hard cases", std::move(hard)});
    }
    if (!found) missing.push_back(f);
    known_maximum mv, ml;
    summary sample_v, sample_l;
    for (const measurement& set : sets) {
      const auto ev = measure_with_progress(*e, set.inputs, false, o.threads, line,
                                            f + ": " + set.name + ", vorna");
      const auto el = measure_with_progress(*e, set.inputs, true, o.threads, line,
                                            f + ": " + set.name + ", libm");
      take_maximum(mv, set, ev);
      take_maximum(ml, set, el);
      if (&set == &sets.front()) {
        sample_v = summarise(ev, 0, ev.size());
        sample_l = summarise(el, 0, el.size());
      }
    }
    line.clear();
    auto cells = [&](const known_maximum& m, const summary& s) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "%s | %s | %s | %s | %.3f%%", number(m.error).c_str(), m.from,
                    input_text(*e, m.at).c_str(), number(s.finite ? s.sum / s.finite : 0.0).c_str(),
                    s.count ? 100.0 * s.correctly_rounded / s.count : 0.0);
      return std::string(buf);
    };
    std::printf("| %-6s | %s | %s |\n", f.c_str(), cells(mv, sample_v).c_str(),
                cells(ml, sample_l).c_str());
    std::fflush(stdout);
  }
  std::printf(
      "\nsample: %zu inputs per function, seed %llu; thresholds: the neighbours of every branch "
      "threshold; hard cases: %s.\n",
      o.samples, static_cast<unsigned long long>(o.seed),
      dir.empty() ? "none (no --hard-cases DIR and no VORNA_HARDCASES_DIR)" : dir.c_str());
  if (!dir.empty() && !missing.empty()) {
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    std::printf("No hard-case list for %s.\n", list.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  options o = parse(argc, argv);
  if (o.routines) {
    report_routines(o.samples, o.seed, o.threads);
    return 0;
  }
  std::vector<const function_entry*> chosen;
  if (o.functions.empty()) {
    for (const function_entry& e : catalogue()) chosen.push_back(&e);
  } else {
    for (function f : o.functions) {
      const function_entry* e = find(f);
      if (!e) {
        std::fprintf(stderr, "vorna-accuracy: this build of the library has no %s\n", name(f));
        return 2;
      }
      chosen.push_back(e);
    }
  }
  if (!o.plot_dir.empty() && !make_dir(o.plot_dir)) {
    std::fprintf(stderr, "vorna-accuracy: cannot create %s\n", o.plot_dir.c_str());
    return 2;
  }

  progress_line line;
  if (o.maxima) return print_maxima(chosen, o, line);
  std::printf(
      "vorna-accuracy: %zu samples per function, seed %llu; errors in ulps of the exact value "
      "(MPFR)\n\n",
      o.samples, static_cast<unsigned long long>(o.seed));
  std::printf("%-8s | %10s %9s %8s  %-24s | %10s %9s %8s  %-24s\n", "", "vorna max", "mean", "CR",
              "worst input", "libm max", "mean", "CR", "worst input");
  std::printf("%s\n", std::string(125, '-').c_str());
  int status = 0;
  for (const function_entry* e : chosen) {
    const std::string f = name(e->f);
    const sample s = draw(*e, o.samples, o.seed);
    const auto ev = measure_with_progress(*e, s.inputs, false, o.threads, line, f + ": vorna");
    const auto el = measure_with_progress(*e, s.inputs, true, o.threads, line, f + ": libm");
    line.clear();
    auto row = [&](const std::string& label, std::size_t b, std::size_t end) {
      const summary a = summarise(ev, b, end), l = summarise(el, b, end);
      auto cell = [&](const summary& m) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%10s %9s %7.3f%%  %-24s", number(m.max).c_str(),
                      number(m.finite ? m.sum / m.finite : 0.0).c_str(),
                      m.count ? 100.0 * m.correctly_rounded / m.count : 0.0,
                      m.any ? input_text(*e, s.inputs[m.worst]).c_str() : "");
        return std::string(buf);
      };
      std::printf("%-8s | %s | %s\n", label.c_str(), cell(a).c_str(), cell(l).c_str());
    };
    row(f, 0, s.inputs.size());
    if (o.intervals) {
      row("  bits", 0, s.interval_begin.front());
      for (std::size_t k = 0; k < e->intervals.size(); ++k) {
        row("  [" + std::to_string(k) + "]", s.interval_begin[k], s.interval_begin[k + 1]);
      }
      for (std::size_t k = 0; k < e->intervals.size(); ++k)
        std::printf("           [%zu] %s: [%s, %s]\n", k, e->intervals[k].name,
                    hex(e->intervals[k].x_lo).c_str(), hex(e->intervals[k].x_hi).c_str());
    }
    std::fflush(stdout);
    if (!o.plot_dir.empty()) {
      if (!plot(*e, o, line)) {
        std::fprintf(stderr, "vorna-accuracy: gnuplot could not draw %s\n", f.c_str());
        status = 1;
      }
      line.clear();
    }
  }
  std::printf("\nCR: share of results that are the correctly rounded double (error <= 0.5 ulp).\n");
  return status;
}
