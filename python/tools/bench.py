"""Throughput of the vorna_math ufuncs on 10^6-element float64 arrays,
against the C exports' own loop on the same arrays and, side by side in the
same run, SciPy's and NumPy's functions of the same name. A benchmark, not a
test: it prints a Markdown table.

    /usr/bin/python3 python/tools/bench.py [--rounds 7]

Needs the package installed or built in place, python3-scipy, and a C
compiler; the C loop links the static library that the package build made
(python/build/cmake-static/libvorna_math_c99.a) or VORNA_MATH_STATIC_LIBRARY.
Each figure is the best of the rounds: the machine may be shared.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import scipy
import scipy.special as sp

import vorna_math as vm

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
N = 10**6

# name: (inputs, NumPy's or SciPy's function, its label)
CASES = {
    "erf": (lambda r: r.uniform(-6, 6, N), sp.erf, "scipy.special.erf"),
    "erfc": (lambda r: r.uniform(-6, 27, N), sp.erfc, "scipy.special.erfc"),
    "tgamma": (lambda r: r.uniform(-170, 171, N), sp.gamma, "scipy.special.gamma"),
    "lgamma": (lambda r: r.uniform(-100, 1000, N), sp.gammaln, "scipy.special.gammaln"),
    "expm1": (lambda r: r.uniform(-40, 700, N), np.expm1, "numpy.expm1"),
    "log1p": (lambda r: r.uniform(-0.999, 1e6, N), np.log1p, "numpy.log1p"),
    "cbrt": (lambda r: r.uniform(-1e6, 1e6, N), np.cbrt, "numpy.cbrt"),
    "asinh": (lambda r: r.uniform(-1e3, 1e3, N), np.arcsinh, "numpy.arcsinh"),
    "acosh": (lambda r: r.uniform(1, 1e3, N), np.arccosh, "numpy.arccosh"),
    "atanh": (lambda r: r.uniform(-1, 1, N), np.arctanh, "numpy.arctanh"),
    "hypot": (lambda r: (r.uniform(-1e3, 1e3, N), r.uniform(-1e3, 1e3, N)), np.hypot,
              "numpy.hypot"),
}


def best_ns(f, args, rounds):
    best = float("inf")
    out = np.empty(N)
    for _ in range(rounds):
        t = time.perf_counter()
        f(*args, out=out)
        best = min(best, time.perf_counter() - t)
    return best / N * 1e9


def c_loop(tmp):
    lib = os.environ.get("VORNA_MATH_STATIC_LIBRARY",
                         os.path.join(ROOT, "python", "build", "cmake-static",
                                      "libvorna_math_c99.a"))
    exe = os.path.join(tmp, "c_throughput")
    subprocess.check_call(["cc", "-O2", "-std=c99", "-D_POSIX_C_SOURCE=199309L", "-I",
                           os.path.join(ROOT, "include"), os.path.join(HERE, "c_throughput.c"),
                           lib, "-lstdc++", "-lm", "-o", exe])
    return exe


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=7)
    rounds = ap.parse_args().rounds
    rng = np.random.default_rng(42)
    rows = []
    with tempfile.TemporaryDirectory() as tmp, np.errstate(all="ignore"):
        exe = c_loop(tmp)
        for name, (draw, peer, label) in CASES.items():
            args = draw(rng)
            args = args if isinstance(args, tuple) else (args,)
            path = os.path.join(tmp, name + ".bin")
            np.concatenate(args).tofile(path)
            c = float(subprocess.check_output([exe, name, path, str(N), str(rounds)]))
            u = best_ns(getattr(vm, name), args, rounds)
            p = best_ns(peer, args, rounds)
            rows.append((name, u, c, u / c - 1, label, p))
    print("NumPy %s, SciPy %s, Python %s; %d elements, best of %d rounds, ns per element"
          % (np.__version__, scipy.__version__, sys.version.split()[0], N, rounds))
    print()
    print("| ufunc | vorna_math ns | C export ns | ufunc over C | peer | peer ns |")
    print("|---|---|---|---|---|---|")
    for name, u, c, over, label, p in rows:
        print("| %s | %.2f | %.2f | %+.1f%% | %s | %.2f |" % (name, u, c, 100 * over, label, p))


if __name__ == "__main__":
    main()
