#!/usr/bin/env bash
# What the benchmarks' run scripts share: builds one benchmark target in Release and runs it,
# natively, or built with mingw-w64 and run under Wine in a session of its build directory
# (started here and stopped when it ends).
#   bench/build_and_run.sh native|win BUILD_DIR TARGET [ARGUMENTS...]
set -eu
cd "$(dirname "$0")/.."
kind=$1 build=$2 target=$3
shift 3
case $kind in
  native)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 6 --target "$target"
    "$build/bin/$target" "$@" ;;
  win)
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 6 --target "$target"
    scripts/wine-session.sh start "$build" >/dev/null
    trap 'scripts/wine-session.sh stop "$build"' EXIT
    # The runner finds the session of the build directory from its working directory.
    (cd "$build" && "$OLDPWD/cmake/wine-run.sh" "bin/$target.exe" "$@") ;;
  *)
    echo "usage: bench/build_and_run.sh native|win BUILD_DIR TARGET [ARGUMENTS...]" >&2
    exit 2 ;;
esac
