"""The Python examples of the README's Python section and of docs/python.md
run as doctests against the installed package."""
import doctest
import os
import re

import pytest

from conftest import ROOT


def python_blocks(path, section=None):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if section:
        m = re.search(r"^## %s\n(.*?)(?=^## |\Z)" % section, text, re.M | re.S)
        assert m, "%s has no section %s" % (path, section)
        text = m.group(1)
    return re.findall(r"^```python\n(.*?)^```", text, re.M | re.S)


@pytest.mark.parametrize("path,section", [("README.md", "Python"), ("docs/python.md", None)])
def test_examples_run(path, section):
    blocks = python_blocks(os.path.join(ROOT, path), section)
    assert blocks, "no python example in %s" % path
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(
        optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    names = {}  # the examples of a page build on each other
    for i, block in enumerate(blocks):
        test = parser.get_doctest(block, names, "%s[%d]" % (path, i), path, 0)
        assert test.examples, "%s example %d has no doctest" % (path, i)
        result = runner.run(test, clear_globs=False)
        assert result.failed == 0, "%s example %d failed" % (path, i)
        names = test.globs
