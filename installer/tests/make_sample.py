#!/usr/bin/env python3
"""Writes the installer tests' sample: 70000 bytes of text that compresses well and whose
every 32767-byte block differs, so a block written twice or left out shows."""
import sys

lines = []
n = 0
while sum(len(l) for l in lines) < 70000:
    lines.append("line %06d of the sample, %s\r\n" % (n, "abcdefghij"[n % 10] * (n % 37)))
    n += 1
data = "".join(lines).encode()[:70000]
with open(sys.argv[1], "wb") as f:
    f.write(data)
