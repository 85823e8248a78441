#!/usr/bin/env bash
# Writes seed control files for the fuzzer into DIR: every section kind, macros, long lines.
set -eu
dir=$1
mkdir -p "$dir"
printf '[Title]\r\nTool\r\n[Path]\r\nC:\\TOOL\r\n[Group]\r\nTools\r\n[Icons]\r\nT.EXE,Tool,T.EXE\r\n()NOTEPAD.EXE (\\)R.TXT,Read,()NOTEPAD.EXE\r\n' > "$dir/sections"
printf '[Requirements]\r\nMEMORYSPACE=4194304\r\nDISKSPACE=$FFFF\r\nMINCOLORBITS=-8\r\n[Disk1]\r\nA.EX_,A.EXE\r\nB.DL_,(SYSDIR)B.DLL,+\r\n[Disk 2]\r\nC,(WINDIR)C[x\r\n' > "$dir/disks"
printf '[WinProfile]\r\nwindows,load,T.EXE\r\na,b\r\n[Commands]\r\nLAUNCH (\\)T.EXE\r\nRESTART\r\nSAYDONE' > "$dir/commands"
head -c 600 /dev/zero | tr '\0' 'x' | sed 's/^/[Path]\r\n/' > "$dir/long"
