#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test:
# the portable core natively with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the same core tests and the Win32 tests, built with mingw-w64, under Wine on Xvfb.
set -eu
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))  # the machine is shared: six at most
scripts/deps.sh

cmake -S . -B build/native -DZK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j "$jobs"
scripts/wine-session.sh start build/win
trap 'scripts/wine-session.sh stop build/win' EXIT
# One at a time: the Win32 tests share one desktop, and focus and activation are global to it.
# A test that fails is run once more before it counts as failed: the tests that drive windows
# with real input depend on Wine's focus and timing, which a busy machine sometimes upsets. Its
# first failure stays in the output.
ctest --test-dir build/win --output-on-failure --timeout 600 --repeat until-pass:2

# The bar and the tool windows again on a desktop with a window manager (Debian's openbox) and
# Wine's windows managed as on a user's: taskbar entries, stay-on-top, focus through the manager.
scripts/wine-session.sh stop build/win
ZK_WINDOW_MANAGER=openbox scripts/wine-session.sh start build/win
# Only the tests that drive real input (label real_input) get a second run.
ctest --test-dir build/win --output-on-failure --timeout 600 -L window-manager -LE real_input
ctest --test-dir build/win --output-on-failure --timeout 600 -L window-manager -L real_input \
  --repeat until-pass:2
