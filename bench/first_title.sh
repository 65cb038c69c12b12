#!/usr/bin/env bash
# How soon the title shows: the windowed program started on a private X
# server with a window manager, the time until its window is there and until
# the title menu is on it (read off screenshots, some 50 ms apart), for the
# Linux program (the floor) and the Windows program under Wine beside it,
# taking turns, ROUNDS times each; and what Wine alone costs to start and
# end a Windows program (mirkholme-map.exe --version), with the Linux
# program's time for the same. Wine's server is kept running, as on a
# player's machine where Wine has started before.
#
#   [SOUND=device|none] bench/first_title.sh [ROUNDS]
# after scripts/windows (or --test) and a Linux build in build/.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-5}
LINUX="$ROOT/build/game"
WINDOWS="$ROOT/build-windows/game"
. "$ROOT/tests/e2e/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl wine python3
for f in "$LINUX/mirkholme-windowed" "$WINDOWS/mirkholme-windowed.exe" "$LINUX/mirkholme-map" \
  "$WINDOWS/mirkholme-map.exe"; do
  [ -x "$f" ] || [ -f "$f" ] || fail "no $f: build both first"
done
start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX" "$HOME"
# Sound: ALSA's null device for both programs (SOUND=device, the default),
# or no sound device at all (SOUND=none): then the game tries its sound
# output 21 times, 100 ms apart, before it goes on silent, as it was
# written, and the title comes 2 s later on either system. (Wine runs that
# follow a Linux run without a device were seen to take up to 10 s more
# here: compare the first round's figures there.)
case "${SOUND:-device}" in
  device)
    printf 'pcm.!default {\n  type null\n}\n' >"$HOME/.asoundrc"
    export SDL_AUDIODRIVER=alsa
    ;;
  none) export SDL_AUDIODRIVER=none-here ;;
  *) fail "SOUND is device or none" ;;
esac
wineboot -i >/dev/null 2>&1 || fail "Wine did not start"
wineserver -p
ln -s "$LINUX/MEDIA" "$GAME_COPY/MEDIA" 2>/dev/null || { mkdir -p "$GAME_COPY"; ln -s "$LINUX/MEDIA" "$GAME_COPY/MEDIA"; }

now_ms() { date +%s%3N; }
# run_once NAME COMMAND...: the window's and the title's times after the start, in ms.
declare -A WINDOW TITLE
run_once() {
  local name=$1 start found=""; shift
  start=$(now_ms)
  rm -rf "$E2E_WORK/data-$name"
  (cd "$HOME" && MIRKHOLME_DATA_DIR="$E2E_WORK/data-$name" exec "$@") >/dev/null 2>&1 &
  GAME=$!
  E2E_PIDS+=($GAME)
  while [ $(($(now_ms) - start)) -lt 30000 ]; do
    WID=$(find_window '^MIRKHOLME 1\.07$') && break
    sleep 0.01
  done
  [ -n "$WID" ] || fail "$name: no window"
  WINDOW[$name]+=" $(($(now_ms) - start))"
  while [ $(($(now_ms) - start)) -lt 30000 ]; do
    if shot && on_title; then found=1; break; fi
  done
  [ -n "$found" ] || fail "$name: no title"
  TITLE[$name]+=" $(($(now_ms) - start))"
  wmctrl -i -c "$WID"
  wait_for 20 eval '! kill -0 $GAME' || fail "$name did not end"
  wait "$GAME" 2>/dev/null
}
# start_cost NAME COMMAND...: a program's whole run, in ms.
declare -A RUN
start_cost() {
  local name=$1 start; shift
  start=$(now_ms)
  "$@" >/dev/null 2>&1 || fail "$name failed"
  RUN[$name]+=" $(($(now_ms) - start))"
}
for _ in $(seq "$ROUNDS"); do
  run_once linux "$LINUX/mirkholme-windowed"
  run_once wine wine "$WINDOWS/mirkholme-windowed.exe"
  start_cost linux "$LINUX/mirkholme-map" --version
  start_cost wine wine "$WINDOWS/mirkholme-map.exe" --version
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
row() {
  local what=$1 l w
  l=$(echo "$2" | median) w=$(echo "$3" | median)
  printf '%-36s %8s ms %8s ms %6sx   (runs: linux%s; wine%s)\n' "$what" "$l" "$w" "$(ratio "$w" "$l")" "$2" "$3"
}
printf '%-36s %11s %11s %7s\n' "median of $ROUNDS" "Linux" "Wine" "ratio"
row "window there" "${WINDOW[linux]}" "${WINDOW[wine]}"
row "title shown" "${TITLE[linux]}" "${TITLE[wine]}"
row "map --version (start and end)" "${RUN[linux]}" "${RUN[wine]}"
