#!/usr/bin/env bash
# Peak memory of the Windows program under Wine beside the Linux program,
# each beside its own floor: each windowed program on its title screen (the
# music playing into ALSA's null device, through SDL for the one and Wine
# for the other) on a private X server with a window manager, and each
# platform's bare present loop (bare_present.c, bare_present_win32.c: a
# 640x480 picture painted 40 times a second into 1280x960), the peak
# resident set read from each process after SECONDS, all four taking turns,
# ROUNDS times each.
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
need_tools Xvfb xdotool openbox wmctrl wine cc pkg-config x86_64-w64-mingw32-gcc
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
# The Linux bare loop takes the path the game takes where no graphics card
# is reachable (as in present.sh); PRESENT_ENV= keeps SDL's own choice.
if [ -z "${PRESENT_ENV+set}" ] && ! compgen -G "/dev/dri/renderD*" >/dev/null; then
  PRESENT_ENV="SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
fi
# shellcheck disable=SC2046
cc -O2 "$ROOT/bench/bare_present.c" -o "$E2E_WORK/linux/bare_present" $(pkg-config --cflags --libs sdl2) ||
  fail "cannot build the bare loop"
x86_64-w64-mingw32-gcc -O2 "$ROOT/bench/bare_present_win32.c" -o "$E2E_WORK/windows/bare_present.exe" -mwindows ||
  fail "cannot build the Windows bare loop"

peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# This Wine prefix's process running the Windows program PROGRAM.exe (not
# Wine's launcher; other Wine prefixes on the machine are not ours).
windows_process() {
  local pid
  for pid in $(pgrep -f "^$1\\.exe"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
# shown_peak DIR TITLE PROGRAM...: the peak resident set in MB of the
# program once its window (named TITLE) has been up SHOWN seconds.
shown_peak() {
  local dir=$1 title=$2 pid="" peak name
  shift 2
  (cd "$dir" && MIRKHOLME_DATA_DIR="$dir/data" SDL_AUDIODRIVER=alsa exec "$@") >/dev/null 2>&1 &
  local launcher=$!
  E2E_PIDS+=($launcher)
  wait_for 60 find_window "$title" || fail "no window from $*"
  sleep "$SHOWN"
  if [ "$1" = wine ]; then
    name=$(basename "$2" .exe)
    pid=$(windows_process "$name") || fail "no Windows program $name running"
  else
    pid=$launcher
  fi
  peak=$(peak_mb "$pid")
  kill "$pid" 2>/dev/null
  wait "$launcher" 2>/dev/null
  wait_for 20 eval "! find_window '$title'"
  echo "$peak"
}

echo "windows_memory.sh: the title screen, $SHOWN s, on $DISPLAY" >&2
GAME='^MIRKHOLME 1\.07$' BARE='^BARE 640x480$'
for round in $(seq "$ROUNDS"); do
  # shellcheck disable=SC2086
  lb=$(shown_peak "$E2E_WORK/linux" "$BARE" env ${PRESENT_ENV:-} ./bare_present $((SHOWN + 60)))
  l=$(shown_peak "$E2E_WORK/linux" "$GAME" ./mirkholme-windowed)
  wb=$(shown_peak "$E2E_WORK/windows" "$BARE" wine bare_present.exe $((SHOWN + 60)))
  w=$(shown_peak "$E2E_WORK/windows" "$GAME" wine mirkholme-windowed.exe)
  awk -v l="$l" -v lb="$lb" -v w="$w" -v wb="$wb" -v r="$round" 'BEGIN {
    printf "round %d: Linux %.1f MB beside its bare loop %.1f MB (x%.2f); Windows under Wine %.1f MB beside its bare loop %.1f MB (x%.2f); Windows x%.2f of the Linux program\n", r, l, lb, l / lb, w, wb, w / wb, w / l }'
done
