#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest (CMAKE_CROSSCOMPILING_EMULATOR).
# The Wine session (Xvfb display, private prefix, persistent wineserver) is started by
# scripts/wine-session.sh, which leaves wine-session.env at the top of the build directory;
# this script finds it by walking up from the working directory.
dir=$PWD
while [ "$dir" != / ] && [ ! -f "$dir/wine-session.env" ]; do dir=$(dirname "$dir"); done
if [ ! -f "$dir/wine-session.env" ]; then
  echo "wine-run: no wine-session.env above $PWD; run scripts/wine-session.sh start BUILD_DIR first" >&2
  exit 2
fi
. "$dir/wine-session.env"
# Wine's own processes (services, the desktop's explorer.exe) inherit the program's standard
# streams and outlive it: hand them files, never our pipe, or CTest waits until they exit.
out=$(mktemp "$TMPDIR/wine-stdout.XXXXXX")
err=$(mktemp "$TMPDIR/wine-stderr.XXXXXX")
# Without address-space randomization (setarch -R; the programs Wine starts inherit it): the
# kernel places the loader's heap anywhere in the 1 GiB above it, now and then over the page
# Wine maps at 0x7ffe0000 (its shared user data), and without Debian's missing preloader to
# reserve it that start fails ("failed to map the shared user data", CreateProcess error 1359,
# about once in a few thousand starts).
setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@" >"$out" 2>"$err" </dev/null
rc=$?
tr -d '\r' <"$out"
rm -f "$out"
if [ $rc -ne 0 ] && [ -s "$err" ]; then
  echo "--- stderr of $1 ---"; head -c 20000 "$err"
fi
rm -f "$err"
exit $rc
