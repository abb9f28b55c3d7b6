#!/usr/bin/env python3
"""Rewrites an XPM file as a C array with the given name, transparent colour first."""
import re, sys

src, name = sys.argv[1], sys.argv[2]
rows = re.findall(r'"([^"]*)"', open(src).read())
w, h, ncolors, cpp = (int(x) for x in rows[0].split()[:4])
colors, pixels = rows[1:1 + ncolors], rows[1 + ncolors:]
colors.sort(key=lambda c: 0 if c[cpp:].split()[-1].lower() == 'none' else 1)
out = ['/* XPM */', 'const char* const %s[] = {' % name, '"%d %d %d %d",' % (w, h, ncolors, cpp)]
out += ['"%s",' % c for c in colors]
out += ['"%s",' % p for p in pixels]
out[-1] = out[-1].rstrip(',')
out.append('};')
print('\n'.join(out))
