#!/usr/bin/env bash
# Starts or stops a headless Wine session for one build directory:
#   scripts/wine-session.sh start BUILD_DIR   Xvfb (1024x768x24), private WINEPREFIX, persistent wineserver
#   scripts/wine-session.sh stop BUILD_DIR
# With ZK_USE_DISPLAY=1 and DISPLAY set, the caller's display is used instead of Xvfb.
# With ZK_WINDOW_MANAGER=openbox the session runs Debian's openbox on its Xvfb and Wine manages
# its windows through it (Managed=Y), as on a user's desktop; otherwise windows are unmanaged.
set -eu
cmd=${1:?start or stop}; build=$(cd "${2:?build directory}" && pwd)
envfile=$build/wine-session.env
case $cmd in
start)
  mkdir -p "$build/tmp" "$build/wineprefix"
  export TMPDIR=$build/tmp WINEPREFIX=$build/wineprefix WINEDEBUG=-all \
         WINESERVER=/usr/lib/wine/wineserver64 WINEARCH=win64 \
         WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  if [ "${ZK_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    echo "" > "$build/xvfb.pid"
  else
    rm -f "$build/xvfb.display"
    Xvfb -displayfd 3 -screen 0 ${ZK_SCREEN:-1024x768x24} -nolisten tcp 3>"$build/xvfb.display" >/dev/null 2>&1 &
    echo $! > "$build/xvfb.pid"
    for _ in $(seq 100); do [ -s "$build/xvfb.display" ] && break; sleep 0.05; done
    export DISPLAY=:$(cat "$build/xvfb.display")
  fi
  cat > "$envfile" <<ENV
export TMPDIR='$TMPDIR' WINEPREFIX='$WINEPREFIX' WINEDEBUG='$WINEDEBUG' WINESERVER='$WINESERVER'
export WINEARCH=win64 WINEDLLOVERRIDES='$WINEDLLOVERRIDES' DISPLAY='$DISPLAY'
ENV
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 &
  if [ ! -f "$WINEPREFIX/.zk-ready" ]; then
    /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
    # No window manager on Xvfb: unmanaged windows, or every hide waits 2 s.
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.zk-ready"
    # A server that has just built the prefix leaves its RPC service half started (every later
    # program start that needs it then waits 10 s): start afresh on the finished prefix.
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 &
  fi
  # Managed windows only with a window manager: without one, every hide waits 2 s.
  managed=N; [ "${ZK_WINDOW_MANAGER:-}" = openbox ] && managed=Y
  if [ "$(cat "$WINEPREFIX/.zk-managed" 2>/dev/null || echo N)" != "$managed" ]; then
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d $managed /f </dev/null >/dev/null 2>&1
    echo $managed > "$WINEPREFIX/.zk-managed"
  fi
  rm -f "$build/wm.pid"
  if [ $managed = Y ]; then
    openbox </dev/null >/dev/null 2>&1 &
    echo $! > "$build/wm.pid"
    # Running once it has taken the root window's supporting-WM property.
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
    echo "export ZK_WINDOW_MANAGER=openbox" >> "$envfile"
  fi
  echo "wine session: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX${ZK_WINDOW_MANAGER:+ WM=$ZK_WINDOW_MANAGER}"
  ;;
stop)
  if [ -f "$envfile" ]; then . "$envfile"; "$WINESERVER" -k 2>/dev/null || true; fi
  if [ -s "$build/wm.pid" ]; then kill "$(cat "$build/wm.pid")" 2>/dev/null || true; fi
  if [ -s "$build/xvfb.pid" ]; then kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$build/xvfb.pid" "$build/wm.pid" "$envfile"
  ;;
*) echo "usage: $0 start|stop BUILD_DIR" >&2; exit 2 ;;
esac
