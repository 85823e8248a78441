#!/usr/bin/env bash
# Writes zelkit's distribution disk:
#   make_disk.sh OUT INSTALL_EXE ZELKIT_EXE ZDB DATA_DIR [ZKCONV_EXE]
# OUT/DISK1     INSTALL.EXE, INSTALL.INI and every file of zelkit compressed with mscompress
#               under a name ending in "_"
# OUT/ORIGINAL  the same files uncompressed, laid out as they are installed
# ZDB is a zdb that runs here (it makes the blank calendar and phonebook); DATA_DIR holds the
# shipped ZELKIT.INI and NOTES\.
set -eu
out=$1 install=$2 zelkit=$3 zdb=$4 data=$5
orig=$out/ORIGINAL disk=$out/DISK1 work=$out/work
rm -rf "$orig" "$disk" "$work"
mkdir -p "$orig/CALENDAR" "$orig/PHONE" "$orig/NOTES" "$disk" "$work"

cp "$zelkit" "$orig/ZELKIT.EXE"
# The converter of phonebooks and calendars, installed beside zelkit.
[ -n "${6:-}" ] && cp "$6" "$orig/ZKCONV.EXE"
cp "$data/ZELKIT.INI" "$orig/ZELKIT.INI"
cp "$data"/NOTES/* "$orig/NOTES/"
# The blank default tables, laid out as the calendar and the phone list create them.
"$zdb" create "$orig/CALENDAR/CALENDAR.DBF" DAY:C:5 SMALL_NOTE:C:4 NOTES:M --index DAY:DAY >/dev/null
"$zdb" create "$orig/PHONE/PHONE.DBF" FNAME:C:15 LNAME:C:25 COMPANY:C:30 ADDR1:C:30 ADDR2:C:30 \
  CITY:C:20 STATE:C:2 ZIP:C:10 CONTACT:C:30 CATEGORY:C:2 P_WORK:C:20 P_HOME:C:20 P_TECH:C:20 \
  P_FAX:C:20 P_MODEM:C:20 NOTES:M --index LNAME:LNAME >/dev/null

cp "$install" "$disk/INSTALL.EXE"

# Each file compressed under its name with the extension's last letter replaced by "_"
# (CALENDAR.DBF gives CALENDAR.DB_); a name already taken uses the extension's first and last
# letters (CALENDAR.DBT gives CALENDAR.DT_).
files="" total=0
cd "$orig"
for rel in $(find . -type f | sed 's|^\./||' | sort); do
  base=${rel##*/} stem=${base%.*} ext=${base##*.}
  name="$stem.${ext:0:2}_"
  [ -e "$disk/$name" ] && name="$stem.${ext:0:1}${ext:2:1}_"
  [ -e "$disk/$name" ] && { echo "make_disk: no free disk name for $rel" >&2; exit 1; }
  cp "$rel" "$work/$base"
  mscompress "$work/$base"
  mv "$work/${base}_" "$disk/$name"
  rm "$work/$base"
  files="$files$name,${rel//\//\\}\r\n"
  total=$((total + $(stat -c %s "$rel")))
done
rmdir "$work"

# The control file, lines ending in CR LF.
{
  printf '[Title]\r\nZelkit Setup\r\n'
  printf '[Path]\r\nC:\\ZELKIT\r\n'
  printf '[Group]\r\nZelkit\r\n'
  printf '[Icons]\r\n'
  printf 'ZELKIT.EXE,Zelkit,ZELKIT.EXE\r\n'
  printf 'NOTES\\WELCOME.DOC,Welcome to Zelkit,()NOTEPAD.EXE\r\n'
  printf '[Requirements]\r\nMEMORYSPACE=4194304\r\nDISKSPACE=%d\r\nMINCOLORBITS=4\r\n' "$total"
  printf '[Disk1]\r\n'
  printf "$files"
  printf '[WinProfile]\r\nZelkit,Version,6.0\r\n'
  printf '[Commands]\r\nLAUNCH (\\)ZELKIT.EXE\r\nSAYDONE\r\n'
} > "$disk/INSTALL.INI"
echo "disk: $disk ($(ls "$disk" | wc -l) files)"
