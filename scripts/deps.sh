#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any is missing.
set -eu
pkgs="cmake g++ make clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64 wine64 fonts-wine xvfb xdotool imagemagick openbox x11-utils
  libdbd-xbase-perl libsqlite3-dev python3 python3-dbfread python3-dbf python3-mpmath libmuparser-dev clang-format
  abook calcurse python3-vobject python3-icalendar"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
