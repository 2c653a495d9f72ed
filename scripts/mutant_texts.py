#!/usr/bin/env python3
"""The texts of the mutation table (scripts/mutants.txt), shared by the
mutation check and the source checks.

  mutant_texts.py apply FILE OLD NEW   replace OLD by NEW in FILE; fails
                                       unless OLD occurs exactly once
  mutant_texts.py check TABLE          fails unless every row's text occurs
                                       exactly once in its file

In the table's texts \\n stands for a line break, \\t for a tab and \\\\ for a
backslash."""
import sys


def unescape(t):
    out, i = [], 0
    while i < len(t):
        if t[i] == '\\' and i + 1 < len(t):
            out.append({'n': '\n', 't': '\t', '\\': '\\'}.get(t[i + 1], t[i:i + 2]))
            i += 2
        else:
            out.append(t[i])
            i += 1
    return ''.join(out)


def apply(path, old, new):
    old, new = unescape(old), unescape(new)
    text = open(path).read()
    if text.count(old) != 1:
        sys.exit("the text occurs %d times in %s" % (text.count(old), path))
    open(path, 'w').write(text.replace(old, new))


def check(table):
    bad, rows = [], 0
    for line in open(table):
        line = line.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        fields = line.split('\t')
        if len(fields) != 5:
            bad.append('malformed row: %s' % line[:60])
            continue
        name, path, old = fields[0], fields[1], unescape(fields[2])
        rows += 1
        try:
            n = open(path).read().count(old)
        except OSError as e:
            bad.append('%s: %s' % (name, e))
            continue
        if n != 1:
            bad.append('%s: its text occurs %d times in %s' % (name, n, path))
    print('\n'.join(bad) if bad else 'mutation table: all %d rows apply' % rows)
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[1] == 'apply':
        apply(*sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == 'check':
        check(sys.argv[2])
    else:
        sys.exit(__doc__)
