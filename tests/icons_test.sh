#!/usr/bin/env bash
# The programs' icons as their make_icon.py scripts draw them through the one encoder
# (tools/icons/ico16.py): byte for byte the .ico files the builds use.
#   tests/icons_test.sh SOURCE_ROOT
set -u
root=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/zkicons.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail=0
for pair in launcher/res/make_icon.py:launcher/res/zelkit.ico \
            installer/res/make_icon.py:installer/res/install.ico; do
  script=${pair%%:*} icon=${pair#*:}
  python3 "$root/$script" "$out" || { echo "FAILED: $script"; fail=1; continue; }
  if cmp "$out/$(basename "$icon")" "$root/$icon"; then echo "ok: $icon"; else fail=1; fi
done
exit $fail
