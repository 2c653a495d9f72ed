"""Writes the ufuncs' docstrings as a C header from docs/reference.md.

Each export's section of the reference gives its domain, its result, its
error table (argument, fallback value, errno) and its accuracy; the
docstring of the ufunc repeats them and adds, for each error row, the NumPy
floating-point error that the ufunc reports for it. Taking the text from the
reference keeps `help(vorna_math.erf)` in step with the C documentation,
which the library's own tests check against the library.

    gen_docstrings.py REFERENCE_MD OUTPUT_H
"""
import re
import sys
import textwrap

# The ufuncs and the export each one calls (the same name without the
# prefix). The rounding functions report ERANGE as "invalid": their fallback
# is the largest value of the result type, not an overflowed infinity.
NAMES = ("acosh asinh atanh cbrt copysign erf erfc expm1 fmax fmin hypot lgamma "
         "llround log1p lround nextafter nexttoward round tgamma trunc").split()
# lgamma_r is lgamma with the sign of gamma as a second output: its text is
# lgamma's section with the sign's paragraph of the reference.
SIGNED = {"lgamma_r": "lgamma"}
ROUNDING = {"round", "trunc", "lround", "llround"}


def numpy_kind(name, result, errno):
    """The NumPy error of one row of an error table, as the loops map it."""
    if errno == "0":
        return "none"
    if errno == "EDOM" or name in ROUNDING:
        return "invalid"
    r = result.strip().lower()
    if "nan" in r:
        return "invalid"
    if "inf" in r:
        return "overflow"
    if r in ("0", "x") or "subnormal" in r:
        return "underflow"
    return "invalid"


def plain(text):
    """Markdown to docstring text: no emphasis, code marks or escapes."""
    text = text.replace("\\|", "|").replace("`", "").replace("**", "")
    return text.replace("−", "-").strip()


def sections(md):
    parts = re.split(r"^## (\w+)\n", md, flags=re.M)
    return {parts[i]: parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def docstring(name, body):
    domain = re.search(r"^\*\*Domain:\*\* (.*)$", body, re.M)
    result = re.search(r"^\*\*Result:\*\* (.*)$", body, re.M)
    lines = []
    lines += textwrap.wrap(plain(result.group(1)), 76) if result else []
    lines.append("")
    base = SIGNED.get(name, name)
    suffix = "_r" if name in SIGNED else ""
    lines += textwrap.wrap(
        "Calls vorna_%sf%s, vorna_%s%s and vorna_%sl%s on each float32, float64 and long "
        "double element (the result's bits are the C export's)." % (
            base, suffix, base, suffix, base, suffix), 76)
    if name in SIGNED:
        lines += textwrap.wrap(
            "Returns two arrays: log|gamma(x)| and the sign of gamma(x) as int32, +1 or -1, "
            "as the C lgamma_r stores it.", 76)
    lines.append("Errors set NumPy's floating-point status, which np.errstate")
    lines.append("and np.seterr handle as for NumPy's own ufuncs; the element keeps the")
    lines.append("library's fallback value.")
    lines.append("")
    if domain:
        lines += textwrap.wrap("Domain: " + plain(domain.group(1)), 76)
        lines.append("")
    rows = re.search(r"^\*\*Errors:\*\*\n\n((?:\|.*\n)+)", body, re.M)
    if rows:
        lines.append("Errors (argument: result, errno, NumPy error):")
        for row in rows.group(1).splitlines()[2:]:
            cells = [c for c in re.split(r"(?<!\\)\|", row)[1:-1]]
            arg, res, err = (plain(c) for c in cells)
            lines += textwrap.wrap("%s: %s, %s, %s" % (arg, res, err, numpy_kind(name, res, err)),
                                   76, initial_indent="  ", subsequent_indent="    ")
    else:
        lines.append("Errors: none; the ufunc never reports a floating-point error.")
    lines.append("")
    exact = re.search(r"^\*\*Accuracy:\*\* (.*)$", body, re.M)
    measured = re.search(r"^\| %s +\| ([0-9.]+) \|" % SIGNED.get(name, name), body, re.M)
    if exact:
        lines += textwrap.wrap("Accuracy: " + plain(exact.group(1)), 76)
    elif measured:
        lines.append("Accuracy: at most %s ulp measured against MPFR (docs/accuracy.md)."
                     % measured.group(1))
    return "\n".join(lines).rstrip() + "\n"


def c_string(text):
    out = []
    for line in text.splitlines(True):
        esc = line.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
        out.append('    "%s"' % esc)
    return "\n".join(out)


def main(reference, output):
    with open(reference, encoding="utf-8") as f:
        secs = sections(f.read())
    missing = [n for n in NAMES if n not in secs]
    if missing:
        sys.exit("gen_docstrings: no section for %s in %s" % (", ".join(missing), reference))
    with open(output, "w", encoding="utf-8") as f:
        f.write("/* Written by python/tools/gen_docstrings.py from docs/reference.md. */\n")
        for n in NAMES + list(SIGNED):
            body = secs[SIGNED.get(n, n)]
            f.write("static const char vorna_doc_%s[] =\n%s;\n" % (n, c_string(docstring(n, body))))


if __name__ == "__main__":
    main(*sys.argv[1:])
