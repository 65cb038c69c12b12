#!/usr/bin/env bash
# Peak memory of the Windows program under Wine beside the Linux program:
# each windowed program on its title screen (the music playing into ALSA's
# null device, through SDL for the one and Wine for the other) on a private
# X server with a window manager, its peak resident set read from the
# process after SECONDS, the two taking turns, ROUNDS times each.
#
#   bench/windows_memory.sh [ROUNDS [SECONDS [LINUX_GAME_DIR WINDOWS_GAME_DIR]]]
# after scripts/windows (or --test) and a Linux build in build/.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-3}
SHOWN=${2:-8}
LINUX=${3:-$ROOT/build/game}
WINDOWS=${4:-$ROOT/build-windows/game}
export E2E_SCREEN=1600x1200x24
. "$ROOT/tests/e2e/lib.sh"
need_tools Xvfb xdotool openbox wmctrl wine
for f in "$LINUX/mirkholme-windowed" "$WINDOWS/mirkholme-windowed.exe"; do
  [ -f "$f" ] || fail "no $f: build both first"
done
start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX" "$HOME"
printf 'pcm.!default {\n  type null\n}\n' >"$HOME/.asoundrc"
wineserver -p
wineboot -i >/dev/null 2>&1
mkdir -p "$E2E_WORK/linux/data" "$E2E_WORK/windows"
cp -r "$LINUX/mirkholme-windowed" "$LINUX/MEDIA" "$E2E_WORK/linux/"
cp -r "$WINDOWS/mirkholme-windowed.exe" "$WINDOWS/MEDIA" "$E2E_WORK/windows/"

peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# This Wine prefix's process running the Windows program (not Wine's
# launcher; other Wine prefixes on the machine are not ours).
windows_process() {
  local pid
  for pid in $(pgrep -f '^mirkholme-windowed\.exe'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
# shown_peak DIR PROGRAM...: the peak resident set in MB of the program once
# its window has been up SHOWN seconds.
shown_peak() {
  local dir=$1 pid="" peak
  shift
  (cd "$dir" && MIRKHOLME_DATA_DIR="$dir/data" SDL_AUDIODRIVER=alsa exec "$@") >/dev/null 2>&1 &
  local launcher=$!
  E2E_PIDS+=($launcher)
  wait_for 60 find_window '^MIRKHOLME 1\.07$' || fail "no window from $*"
  sleep "$SHOWN"
  if [ "$1" = wine ]; then
    pid=$(windows_process) || fail "no Windows program running"
  else
    pid=$launcher
  fi
  peak=$(peak_mb "$pid")
  kill "$pid" 2>/dev/null
  wait "$launcher" 2>/dev/null
  wait_for 20 eval '! find_window "^MIRKHOLME 1\.07$"'
  echo "$peak"
}

echo "windows_memory.sh: the title screen, $SHOWN s, on $DISPLAY" >&2
for round in $(seq "$ROUNDS"); do
  l=$(shown_peak "$E2E_WORK/linux" ./mirkholme-windowed)
  w=$(shown_peak "$E2E_WORK/windows" wine mirkholme-windowed.exe)
  awk -v l="$l" -v w="$w" -v r="$round" 'BEGIN {
    printf "round %d: Linux %.1f MB, Windows under Wine %.1f MB (x%.2f of the Linux program)\n", r, l, w, w / l }'
done
