"""Builds vorna_math: the library's static build linked into one extension.

The package is built from the repository it lives in: the library's sources
are the directory above this one. The build configures the library with CMake
(BUILD_SHARED_LIBS=OFF, library target only) in build/cmake-static/ here,
writes the ufuncs' docstrings from docs/reference.md and links
libvorna_math_c99.a into vorna_math/_ufuncs, so that the installed package
needs no copy of the library. Nothing is downloaded.

VORNA_MATH_STATIC_LIBRARY=path/to/libvorna_math_c99.a links an existing
static build of the same tree instead of configuring one.
"""
import os
import subprocess
import sys

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
HEADER = os.path.join(ROOT, "include", "vorna", "math_c99.h")
BUILD = os.path.join(HERE, "build")
GENERATED = os.path.join(BUILD, "generated")
STATIC_DIR = os.path.join(BUILD, "cmake-static")

if not os.path.exists(HEADER):
    sys.exit("vorna_math builds from the library's repository: %s is missing" % HEADER)


def static_library():
    given = os.environ.get("VORNA_MATH_STATIC_LIBRARY")
    if given:
        return os.path.abspath(given)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    subprocess.check_call(["cmake", "-S", ROOT, "-B", STATIC_DIR, "-DCMAKE_BUILD_TYPE=Release",
                           "-DBUILD_SHARED_LIBS=OFF", "-DVORNA_MATH_BUILD_TESTS=OFF",
                           "-DVORNA_MATH_BUILD_TOOLS=OFF", "-DVORNA_MATH_BUILD_BENCHMARKS=OFF"],
                          stdout=subprocess.DEVNULL)
    subprocess.check_call(["cmake", "--build", STATIC_DIR, "--target", "vorna_math_c99",
                           "-j", jobs], stdout=subprocess.DEVNULL)
    return os.path.join(STATIC_DIR, "libvorna_math_c99.a")


class BuildWithLibrary(build_ext):
    def run(self):
        os.makedirs(GENERATED, exist_ok=True)
        subprocess.check_call([sys.executable, os.path.join(HERE, "tools", "gen_docstrings.py"),
                               os.path.join(ROOT, "docs", "reference.md"),
                               os.path.join(GENERATED, "vorna_math_docs.h")])
        lib = static_library()
        for ext in self.extensions:
            ext.extra_objects.insert(0, lib)
            # Rebuilt when the docstrings or the library change.
            ext.depends += [os.path.join(GENERATED, "vorna_math_docs.h"), lib]
        super().run()


# NumPy's npymath, a static library shipped with NumPy, holds
# npy_set_floatstatus_*, through which the loops report errors.
NPYMATH = os.path.join(os.path.dirname(numpy.get_include()), "lib", "libnpymath.a")

ufuncs = Extension(
    "vorna_math._ufuncs",
    sources=["src/vorna_math_ufuncs.c"],
    include_dirs=[numpy.get_include(), os.path.join(ROOT, "include"), GENERATED],
    extra_objects=[NPYMATH],
    # The loops only move values and classify results; the flags match the
    # library's, so nothing is contracted or reassociated here either.
    extra_compile_args=["-std=c99", "-O2", "-ffp-contract=off", "-fno-fast-math", "-Wall"],
    # The static library's objects call the C++ run time for the thread-safe
    # initialisation of their tables (its pkg-config file's Libs.private).
    libraries=["stdc++", "m"],
    # The exports stay inside the extension: it exports its init function alone.
    extra_link_args=["-Wl,--exclude-libs,ALL"],
)

setup(ext_modules=[ufuncs], cmdclass={"build_ext": BuildWithLibrary})
