#!/usr/bin/env python3
"""One exact find in a fresh process, zdb against Perl's XBase, on the same table and index.

    peer_find.py ZDB TABLE.DBF ROUNDS KEY...

Each round runs `zdb find TABLE LNAME KEY` and `xbase_find.pl TABLE KEY` for every key, in
alternating order (zdb first in even rounds), and takes each process's wall time and peak
memory (its maximum resident set, as GNU time reports it). Prints the medians, their ratio, the lines each
printed (both must print the same records), and the bytes of the MDX the zdb process read by
open plus the find (counted from its system calls with strace, when strace is there).
Leaves out: the system's file cache is warm (the table was just written or read)."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(argv):
    """Wall time, peak memory and lines printed of the process argv. GNU time reports the peak
    (a child forked from this script would count the script's own memory before its exec)."""
    with tempfile.NamedTemporaryFile(suffix=".time") as peak:
        start = time.perf_counter()
        out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + argv,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        seconds = time.perf_counter() - start
        kib = int(open(peak.name).read().split()[-1])
    return seconds, kib * 1024, out.count(b"\n")


def mdx_bytes(argv):
    """The bytes read from files whose name ends in .MDX by the process argv."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile(suffix=".strace") as log:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,read,pread64", "-o", log.name]
                       + argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        fds, total = set(), 0
        for line in open(log.name, errors="replace"):
            m = re.search(r'openat\(.*"([^"]*)".*\) = (\d+)', line)
            if m:
                if m.group(1).upper().endswith(".MDX"):
                    fds.add(int(m.group(2)))
                continue
            m = re.search(r'(?:pread64|read)\((\d+),.*\) = (\d+)', line)
            if m and int(m.group(1)) in fds:
                total += int(m.group(2))
            m = re.search(r'close\((\d+)\)', line)
            if m:
                fds.discard(int(m.group(1)))
        return total


def main():
    zdb, table, rounds, keys = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    perl = ["perl", os.path.join(HERE, "xbase_find.pl")]
    ours = {k: [] for k in keys}
    peer = {k: [] for k in keys}
    lines = {}
    for r in range(rounds):
        for k in keys:
            pair = [("zdb", [zdb, "find", table, "LNAME", k], ours[k]),
                    ("xbase", perl + [table, k], peer[k])]
            if r % 2:
                pair.reverse()
            for name, argv, samples in pair:
                seconds, rss, count = run(argv)
                samples.append((seconds, rss))
                lines[(name, k)] = count
    for k in keys:
        t_ours = statistics.median(s for s, _ in ours[k])
        t_peer = statistics.median(s for s, _ in peer[k])
        m_ours = max(m for _, m in ours[k])
        m_peer = max(m for _, m in peer[k])
        print(f"find {k}: zdb {t_ours * 1000:.1f} ms, {m_ours / 2**20:.1f} MB, "
              f"{lines[('zdb', k)]} records; Perl XBase {t_peer * 1000:.1f} ms, "
              f"{m_peer / 2**20:.1f} MB, {lines[('xbase', k)]} records")
        print(f"find_ratio {t_ours / t_peer:.2f} (zdb's time over Perl XBase's, key {k}; "
              f"goal: at most 1.0)")
        print(f"find_peak_mb {m_ours / 2**20:.1f} (zdb, key {k})")
    read = mdx_bytes([zdb, "find", table, "LNAME", keys[0]])
    if read is not None:
        print(f"find_mdx_read {read} bytes (open and one find of {keys[0]} by zdb; "
              f"goal: at most 65536)")


if __name__ == "__main__":
    main()
