#!/usr/bin/env bash
# The portable core stays portable: outside the test folders, only files named *_win.* may
# include <windows.h> or other Win32 headers; and the installer shares no source with the launcher.
set -u
root=${1:-.}
cd "$root" || exit 2
fail=0
hits=$(grep -rlE '#\s*include\s*[<"](windows|windowsx|commdlg|commctrl|shellapi|lzexpand|ddeml|dde|psapi|tlhelp32)\.h[>"]' \
        --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' . 2>/dev/null \
      | grep -v '^./build/' | grep -v '/tests/' | grep -vE '_win\.(cpp|h)$')
if [ -n "$hits" ]; then
  echo "Win32 headers included outside *_win.* files:"; echo "$hits"; fail=1
fi
if [ -d installer ]; then
  shared=$(grep -rhoE '#\s*include\s*"[^"]+"' installer 2>/dev/null | grep -E '\.\./(launcher|settings|calculator|calendar|phonelist|forms|dbase)/' )
  if [ -n "$shared" ]; then echo "installer includes launcher code:"; echo "$shared"; fail=1; fi
fi
[ $fail -eq 0 ] && echo "layering ok"
exit $fail
