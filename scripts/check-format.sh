#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says, with the
# clang-format that scripts/deps.sh installs. Prints each file that differs and exits 1 when
# there is one. Design tables (one row per control) are fenced with "clang-format off/on".
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format the files in place
set -eu
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "format ok (${#files[@]} files)" || echo "run scripts/check-format.sh --fix"
exit "$bad"
