"""How the bits of vorna_math compare with NumPy's and SciPy's own functions
on this machine: on 10^6 inputs per function, the share of elements where
the peer gives the same bits, and on a subsample the largest and mean error
of both against mpmath at 256 bits. Prints a Markdown table and draws
docs/python-bits.png.

    /usr/bin/python3 python/tools/compare_bits.py [PNG]

Needs python3-scipy, python3-mpmath and python3-matplotlib.
"""
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import mpmath  # noqa: E402
import numpy as np  # noqa: E402
import scipy  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench import CASES, N, ROOT  # noqa: E402

import vorna_math as vm  # noqa: E402

EXACT = {
    "erf": mpmath.erf, "erfc": mpmath.erfc, "tgamma": mpmath.gamma,
    "lgamma": lambda x: mpmath.log(abs(mpmath.gamma(x))), "expm1": mpmath.expm1,
    "log1p": mpmath.log1p, "cbrt": lambda x: mpmath.sign(x) * mpmath.cbrt(abs(x)),
    "asinh": mpmath.asinh, "acosh": mpmath.acosh, "atanh": mpmath.atanh, "hypot": mpmath.hypot,
}
SUBSAMPLE = 20000


def ulp_error(r, exact):
    if not math.isfinite(r):
        return 0.0 if mpmath.isinf(exact) and r == float(exact) else math.inf
    e = int(mpmath.floor(mpmath.log(abs(exact), 2))) if exact != 0 else -1074
    return float(abs(mpmath.mpf(r) - exact) / mpmath.mpf(2) ** max(e - 52, -1074))


def main(png):
    rng = np.random.default_rng(42)
    rows = []
    with np.errstate(all="ignore"):
        for name, (draw, peer, label) in CASES.items():
            args = draw(rng)
            args = args if isinstance(args, tuple) else (args,)
            ours, theirs = getattr(vm, name)(*args), peer(*args)
            same = np.mean(ours.view(np.uint64) == theirs.view(np.uint64))
            errs = {"vorna": [], "peer": []}
            with mpmath.workprec(256):
                for i in range(SUBSAMPLE):
                    exact = EXACT[name](*(mpmath.mpf(a[i]) for a in args))
                    errs["vorna"].append(ulp_error(float(ours[i]), exact))
                    errs["peer"].append(ulp_error(float(theirs[i]), exact))
            rows.append((name, label, same, max(errs["vorna"]), np.mean(errs["vorna"]),
                         max(errs["peer"]), np.mean(errs["peer"])))
    print("NumPy %s, SciPy %s; %d inputs per function (the benchmark's arrays), errors "
          "against mpmath on the first %d" % (np.__version__, scipy.__version__, N, SUBSAMPLE))
    print()
    print("| function | peer | same bits | vorna max ulp | vorna mean | peer max ulp | peer mean |")
    print("|---|---|---|---|---|---|---|")
    for name, label, same, vmax, vmean, pmax, pmean in rows:
        print("| %s | %s | %.2f%% | %.3f | %.3f | %.3f | %.3f |"
              % (name, label, 100 * same, vmax, vmean, pmax, pmean))

    fig, (a, b) = plt.subplots(1, 2, figsize=(8, 3.4), dpi=80, sharey=True)
    y = np.arange(len(rows))
    a.barh(y, [100 * r[2] for r in rows], color="#4477aa")
    a.set_yticks(y, ["%s / %s" % (r[0], r[1].replace("scipy.special.", "scipy ").replace("numpy.", "np."))
                     for r in rows], fontsize=8)
    a.invert_yaxis()
    a.set_xlim(0, 100)
    a.set_xlabel("% of 10^6 results with the same bits", fontsize=8)
    b.barh(y - 0.2, [r[3] for r in rows], 0.4, label="vorna_math", color="#4477aa")
    b.barh(y + 0.2, [r[5] for r in rows], 0.4, label="NumPy / SciPy", color="#ee6677")
    b.set_xlabel("largest error in ulp (mpmath, %d inputs)" % SUBSAMPLE, fontsize=8)
    b.set_xscale("log")
    b.set_xlim(left=0.1)
    b.axvline(0.5, color="grey", lw=0.8, ls=":")
    b.legend(fontsize=8, loc="lower right")
    for ax in (a, b):
        ax.tick_params(labelsize=8)
    fig.suptitle("vorna_math against NumPy %s and SciPy %s on this machine"
                 % (np.__version__, scipy.__version__), fontsize=9)
    fig.tight_layout()
    fig.savefig(png, dpi=80)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "python-bits.png"))
