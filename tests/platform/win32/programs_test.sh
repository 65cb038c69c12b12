#!/usr/bin/env bash
# The programs as they are shipped: each needs only Windows' own DLLs (the
# compiler's runtime is linked in), and the two game programs are windowed
# programs that open no console.
#   programs_test.sh OBJDUMP GAME_DIR
set -uo pipefail
OBJDUMP=${1:?objdump} GAME_DIR=${2:?game folder}
status=0
for program in mirkholme mirkholme-windowed mirkholme-replay mirkholme-map; do
  exe="$GAME_DIR/$program.exe"
  info=$("$OBJDUMP" -p "$exe") || { echo "FAIL: cannot read $exe"; status=1; continue; }
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | oleaut32.dll | advapi32.dll | msvcrt.dll | \
        winmm.dll | msacm32.dll | windowscodecs.dll) ;;
      *) echo "FAIL: $program.exe needs $dll, which Windows does not have"; status=1 ;;
    esac
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$info")
  case "$program" in
    mirkholme | mirkholme-windowed) want="(Windows GUI)" ;;
    *) want="(Windows CUI)" ;;
  esac
  grep -q "^Subsystem.*$want" <<<"$info" || { echo "FAIL: $program.exe is not a $want program"; status=1; }
done
[ $status -eq 0 ] && echo "programs_test: Windows' own DLLs only; the game programs open no console"
exit $status
