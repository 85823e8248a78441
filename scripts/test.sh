#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test:
# the portable core natively with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the same core tests and the Win32 tests, built with mingw-w64, under Wine on Xvfb.
set -eu
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))  # the machine is shared: six at most
scripts/deps.sh
scripts/check-format.sh  # the tree is formatted as .clang-format says

cmake -S . -B build/native -DZK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j "$jobs"
scripts/wine-session.sh start build/win
trap 'scripts/wine-session.sh stop build/win' EXIT
# One at a time: the Win32 tests share one desktop, and focus and activation are global to it.
# Only a test labelled real_input (it drives windows with real mouse and key input, which Wine's
# focus and timing on a busy machine sometimes upset) that fails is run once more; its first
# failure stays in the output, and the run ends by naming every test that passed only at its
# second run. Any other test that fails, fails.
scripts/ctest_retry.sh build/win --timeout 600

# The bar and the tool windows again on a desktop with a window manager (Debian's openbox) and
# Wine's windows managed as on a user's: taskbar entries, stay-on-top, focus through the manager.
scripts/wine-session.sh stop build/win
ZK_WINDOW_MANAGER=openbox scripts/wine-session.sh start build/win
scripts/ctest_retry.sh build/win --timeout 600 -L window-manager
