#!/usr/bin/env bash
# Writes zelkit's distribution disk:
#   make_disk.sh OUT INSTALL_EXE ZELKIT_EXE ZDB ZKDISK DATA_DIR TEMPLATE [ZKCONV_EXE]
# OUT/ORIGINAL  the files of zelkit, laid out as they are installed
# OUT/DISK1     INSTALL.EXE, INSTALL.INI (TEMPLATE with its [Disk1] section) and every file of
#               ORIGINAL as zkdisk stores it, under a name ending in "_"
# ZDB and ZKDISK run here (zdb makes the blank calendar and phonebook); DATA_DIR holds the
# shipped ZELKIT.INI and NOTES\.
set -eu
out=$1 install=$2 zelkit=$3 zdb=$4 zkdisk=$5 data=$6 template=$7
orig=$out/ORIGINAL
rm -rf "$orig" "$out"/DISK*
mkdir -p "$orig/CALENDAR" "$orig/PHONE" "$orig/NOTES"

# The files of the disk, one list: add a shipped file here (and its flags, when it holds the
# user's data, to [Files] in the template).
cp "$zelkit" "$orig/ZELKIT.EXE"
# The converter of phonebooks and calendars, installed beside zelkit.
[ -n "${8:-}" ] && cp "$8" "$orig/ZKCONV.EXE"
cp "$data/ZELKIT.INI" "$orig/ZELKIT.INI"
cp "$data"/NOTES/* "$orig/NOTES/"
# The blank default tables, laid out as the calendar and the phone list create them.
"$zdb" create "$orig/CALENDAR/CALENDAR.DBF" DAY:C:5 SMALL_NOTE:C:4 NOTES:M --index DAY:DAY >/dev/null
"$zdb" create "$orig/PHONE/PHONE.DBF" FNAME:C:15 LNAME:C:25 COMPANY:C:30 ADDR1:C:30 ADDR2:C:30 \
  CITY:C:20 STATE:C:2 ZIP:C:10 CONTACT:C:30 CATEGORY:C:2 P_WORK:C:20 P_HOME:C:20 P_TECH:C:20 \
  P_FAX:C:20 P_MODEM:C:20 NOTES:M --index LNAME:LNAME >/dev/null

"$zkdisk" build "$orig" "$template" "$out" --installer "$install" >/dev/null
echo "disk: $out/DISK1 ($(ls "$out/DISK1" | wc -l) files)"
