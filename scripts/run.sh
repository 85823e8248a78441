#!/usr/bin/env bash
# Installs what is missing, builds zelkit with mingw-w64 and runs it under Wine from a ready
# program folder (build/app/ZELKIT: ZELKIT.EXE, ZELKIT.INI with six buttons, PHONE\ and CALENDAR\
# with empty default tables, NOTES\ with a sample note).
# With a display ($DISPLAY set) zelkit runs on it until you exit it. Without one, it runs on a
# virtual display (Xvfb), the bar finishes its slide, a screenshot is saved and zelkit is stopped.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j 6 --target zelkit zdb

app=$PWD/build/app/ZELKIT
rm -rf "$app"; mkdir -p "$app/PHONE" "$app/CALENDAR" "$app/NOTES"
cp build/win/bin/zelkit.exe "$app/ZELKIT.EXE"
cp data/ZELKIT.INI "$app/ZELKIT.INI"
cp data/NOTES/* "$app/NOTES/"

if [ -n "${DISPLAY:-}" ]; then export ZK_USE_DISPLAY=1; fi
scripts/wine-session.sh start build/win >/dev/null
root=$PWD
trap '"$root/scripts/wine-session.sh" stop "$root/build/win"' EXIT
. build/win/wine-session.env
# Without address-space randomization, as cmake/wine-run.sh says why.
wine=(setarch "$(uname -m)" -R /usr/lib/wine/wine64)
zdb=build/win/bin/zdb.exe
# Makes a default table with zdb; a failure stops the script with zdb's own message (wine's
# debug chatter is switched off, not zdb's output).
# zdb's output goes to a file, not to a pipe: Wine's own processes, started with the first
# program of the session, inherit its output and live as long as the session, so a pipe would
# never reach its end.
make_table() {
  local log="$app/.zdb-create.log"
  if ! WINEDEBUG=-all "${wine[@]}" "$zdb" create "$@" >"$log" 2>&1 </dev/null || [ ! -f "$1" ]; then
    echo "run.sh: zdb could not create $1" >&2
    cat "$log" >&2
    exit 1
  fi
  rm -f "$log"
}
# The two default tables, laid out as the calendar and the phone list create them.
make_table "$app/CALENDAR/CALENDAR.DBF" DAY:C:5 SMALL_NOTE:C:4 NOTES:M --index DAY:DAY
make_table "$app/PHONE/PHONE.DBF" FNAME:C:15 LNAME:C:25 COMPANY:C:30 ADDR1:C:30 ADDR2:C:30 \
  CITY:C:20 STATE:C:2 ZIP:C:10 CONTACT:C:30 CATEGORY:C:2 P_WORK:C:20 P_HOME:C:20 P_TECH:C:20 \
  P_FAX:C:20 P_MODEM:C:20 NOTES:M --index LNAME:LNAME

cd "$app"
if [ "${ZK_USE_DISPLAY:-0}" = 1 ]; then
  echo "zelkit is running on $DISPLAY from $app (Exit from its menu, or press x twice on the bar)"
  "${wine[@]}" ZELKIT.EXE 2>/dev/null
else
  "${wine[@]}" ZELKIT.EXE 2>/dev/null &
  pid=$!
  sleep "${ZK_RUN_SECONDS:-6}"   # start, first paint and the 15-step slide
  shot=$(dirname "$app")/zelkit-screenshot.png
  import -window root "$shot"
  echo "no display: zelkit ran on a virtual screen ($DISPLAY); screenshot saved to $shot"
  kill "$pid" 2>/dev/null || true
fi
