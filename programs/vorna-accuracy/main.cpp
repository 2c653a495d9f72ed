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
//
// --format tsv writes the plain table and the --maxima table as one set of
// tab-separated columns (see tsv_header), one line per function, row and
// library.
#include <getopt.h>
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
#include "vorna/math_c99.h"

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
  bool tsv = false;
};

// Everything written reached its file: a full disk or a closed pipe is an
// error (exit 1), not a silent loss of the table.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vorna-accuracy: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

const char* const usage_text =
    "usage: vorna-accuracy [--function F]... [--samples N] [--seed S] [--threads T]\n"
    "                      [--intervals] [--plot DIR] [--maxima [--hard-cases DIR]]\n"
    "                      [--format text|tsv]\n"
    "       vorna-accuracy --routines [--samples N] [--seed S] [--threads T]\n"
    "       vorna-accuracy --help | --version\n"
    "functions: acosh asinh atanh cbrt erf erfc expm1 log1p hypot tgamma lgamma\n";

// A usage error: the reason and the usage on standard error, exit status 2.
[[noreturn]] void usage(const std::string& why) {
  std::fprintf(stderr, "vorna-accuracy: %s\n%s", why.c_str(), usage_text);
  std::exit(2);
}

void print_help() {
  std::printf(
      "%s\n"
      "Measures the error of the library's transcendental functions against MPFR,\n"
      "beside the platform's libm on the same inputs, in ulps of the exact value.\n"
      "\n"
      "  -f, --function=F[,F...]  only these functions (repeatable)\n"
      "  -n, --samples=N          inputs per function (default 100000)\n"
      "      --seed=S             seed of the reproducible sample (default 1)\n"
      "      --threads=T          threads to measure with (default: all processors)\n"
      "      --intervals          a row per working interval of the kernel too\n"
      "      --plot=DIR           write DIR/<f>.png, the error against the argument\n"
      "      --maxima             the report's table: the largest error over the sample,\n"
      "                           the threshold neighbours and the hard cases\n"
      "      --hard-cases=DIR     the folder of hard-to-round inputs, for --maxima\n"
      "      --routines           the library's own elementary routines instead\n"
      "      --format=FORMAT      text (default) or tsv: for the table and --maxima, a\n"
      "                           header and one line per function, row and library,\n"
      "                           with the columns function, row, library, max_ulps,\n"
      "                           from, worst_input, mean_ulps, cr_percent\n"
      "  -h, --help               print this help\n"
      "      --version            print the program's and the library's version\n"
      "\n"
      "Exit status: 0; 1 when a plot could not be drawn or the output cannot be\n"
      "written; 2 for a usage error or a hard-case folder that cannot be read.\n",
      usage_text);
}

std::uint64_t parse_count(const char* s, const char* what) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (!*s || *end || errno || s[0] == '-') usage(std::string("bad ") + what + ": " + s);
  return v;
}

// Options through getopt_long: --opt=value and --opt value alike, and "--"
// ends them (the program takes no other arguments). --help and --version
// print and exit at once.
options parse(int argc, char** argv) {
  enum {
    opt_seed = 256,
    opt_threads,
    opt_intervals,
    opt_routines,
    opt_plot,
    opt_maxima,
    opt_hard_cases,
    opt_format,
    opt_version
  };
  static const option long_options[] = {{"function", required_argument, nullptr, 'f'},
                                        {"samples", required_argument, nullptr, 'n'},
                                        {"seed", required_argument, nullptr, opt_seed},
                                        {"threads", required_argument, nullptr, opt_threads},
                                        {"intervals", no_argument, nullptr, opt_intervals},
                                        {"routines", no_argument, nullptr, opt_routines},
                                        {"plot", required_argument, nullptr, opt_plot},
                                        {"maxima", no_argument, nullptr, opt_maxima},
                                        {"hard-cases", required_argument, nullptr, opt_hard_cases},
                                        {"format", required_argument, nullptr, opt_format},
                                        {"help", no_argument, nullptr, 'h'},
                                        {"version", no_argument, nullptr, opt_version},
                                        {nullptr, 0, nullptr, 0}};
  options o;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":f:n:h", long_options, nullptr)) != -1;) {
    switch (c) {
      case 'f': {
        std::stringstream list(optarg);
        std::string item;
        while (std::getline(list, item, ',')) {
          function f;
          if (!function_by_name(item, f)) usage("unknown function: " + item);
          o.functions.push_back(f);
        }
        break;
      }
      case 'n':
        o.samples = parse_count(optarg, "sample count");
        if (o.samples == 0) usage("the sample count must be positive");
        break;
      case opt_seed:
        o.seed = parse_count(optarg, "seed");
        break;
      case opt_threads:
        o.threads = static_cast<unsigned>(parse_count(optarg, "thread count"));
        break;
      case opt_intervals:
        o.intervals = true;
        break;
      case opt_routines:
        o.routines = true;
        break;
      case opt_plot:
        o.plot_dir = optarg;
        break;
      case opt_maxima:
        o.maxima = true;
        break;
      case opt_hard_cases:
        o.hard_case_dir = optarg;
        break;
      case opt_format:
        if (std::strcmp(optarg, "tsv") == 0)
          o.tsv = true;
        else if (std::strcmp(optarg, "text") != 0)
          usage(std::string("unknown --format '") + optarg + "' (text or tsv)");
        break;
      case 'h':
        print_help();
        std::exit(finish(0));
      case opt_version:
        std::printf("vorna-accuracy %s\nlibvorna_math_c99 %s (built with %s)\n",
                    VORNA_MATH_C99_VERSION_STRING, vorna_math_version(),
                    VORNA_MATH_C99_VERSION_STRING);
        std::exit(finish(0));
      case ':':
        usage(std::string(argv[optind - 1]) + " needs a value");
      default:
        usage(std::string("unknown option: ") + argv[optind - 1]);
    }
  }
  if (optind < argc) usage(std::string("unexpected argument: ") + argv[optind]);
  if (!o.hard_case_dir.empty() && !o.maxima) usage("--hard-cases needs --maxima");
  if (o.maxima && (o.intervals || !o.plot_dir.empty()))
    usage("--maxima goes with neither --intervals nor --plot");
  if (o.tsv && o.routines) usage("--format applies to the table and --maxima, not --routines");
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

// --format tsv: the one set of columns of both tables, a line per function,
// row and library. row is "all" for the function's whole measurement, or
// "bits" and "[k]" for the parts of the sample that --intervals shows;
// from is the measurement the maximum comes from (sample, thresholds, hard
// cases); cr_percent is the correctly rounded share of the sample.
const char* const tsv_header =
    "function\trow\tlibrary\tmax_ulps\tfrom\tworst_input\tmean_ulps\tcr_percent\n";

void tsv_line(const std::string& f, const std::string& row, const char* library, double max,
              const char* from, const std::string& worst, const summary& sample) {
  auto g = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return std::string(buf);
  };
  std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%.4f\n", f.c_str(), row.c_str(), library, g(max).c_str(),
              from, worst.c_str(), g(sample.finite ? sample.sum / sample.finite : 0.0).c_str(),
              sample.count ? 100.0 * sample.correctly_rounded / sample.count : 0.0);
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
  // A folder that was named but cannot be read is an error, not a table
  // quietly measured without it.
  struct stat st;
  errno = 0;
  if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
                       access(dir.c_str(), R_OK | X_OK) != 0)) {
    std::fprintf(stderr, "vorna-accuracy: cannot read the hard-case folder %s: %s\n", dir.c_str(),
                 errno ? std::strerror(errno) : "not a folder");
    return 2;
  }
  if (o.tsv)
    std::printf("%s", tsv_header);
  else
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
    if (o.tsv) {
      tsv_line(f, "all", "vorna", mv.error, mv.from, input_text(*e, mv.at), sample_v);
      tsv_line(f, "all", "libm", ml.error, ml.from, input_text(*e, ml.at), sample_l);
    } else {
      std::printf("| %-6s | %s | %s |\n", f.c_str(), cells(mv, sample_v).c_str(),
                  cells(ml, sample_l).c_str());
    }
    std::fflush(stdout);
  }
  if (o.tsv) return 0;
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

int run(int argc, char** argv) {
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
  if (o.tsv) {
    std::printf("%s", tsv_header);
  } else {
    std::printf(
        "vorna-accuracy: %zu samples per function, seed %llu; errors in ulps of the exact value "
        "(MPFR)\n\n",
        o.samples, static_cast<unsigned long long>(o.seed));
    std::printf("%-8s | %10s %9s %8s  %-24s | %10s %9s %8s  %-24s\n", "", "vorna max", "mean", "CR",
                "worst input", "libm max", "mean", "CR", "worst input");
    std::printf("%s\n", std::string(125, '-').c_str());
  }
  int status = 0;
  for (const function_entry* e : chosen) {
    const std::string f = name(e->f);
    const sample s = draw(*e, o.samples, o.seed);
    const auto ev = measure_with_progress(*e, s.inputs, false, o.threads, line, f + ": vorna");
    const auto el = measure_with_progress(*e, s.inputs, true, o.threads, line, f + ": libm");
    line.clear();
    auto row = [&](const std::string& label, std::size_t b, std::size_t end) {
      const summary a = summarise(ev, b, end), l = summarise(el, b, end);
      if (o.tsv) {
        const std::string part = label == f ? "all" : label.substr(2);
        tsv_line(f, part, "vorna", a.max, "sample", a.any ? input_text(*e, s.inputs[a.worst]) : "",
                 a);
        tsv_line(f, part, "libm", l.max, "sample", l.any ? input_text(*e, s.inputs[l.worst]) : "",
                 l);
        return;
      }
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
      for (std::size_t k = 0; k < e->intervals.size() && !o.tsv; ++k)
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
  if (!o.tsv)
    std::printf(
        "\nCR: share of results that are the correctly rounded double (error <= 0.5 ulp).\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) { return finish(run(argc, argv)); }
