#!/usr/bin/env bash
# What presenting costs the whole process: the windowed game and the bare
# present loop (bare_present.c beside this script, the floor: a 640x480
# streaming texture changed and presented 40 times a second) under the same
# Xvfb, one after the other, each measured for the same time. Prints process
# CPU, X server CPU and peak RSS side by side, with the game's ratio to the
# floor, for two scenes: the title (its picture trembles, so every frame
# changes) and idle play (a new hero left alone: the same picture, frame
# after frame, until the game's own idle stay).
#
#   bench/present.sh [BUILD_DIR [SECONDS]]     (defaults: build, 20)
#
# PRESENT_ENV holds environment settings for both programs, for instance
# "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0" for SDL's
# framebuffer path (the default where no graphics card is reachable, since
# the game takes that path there; PRESENT_ENV= keeps SDL's own choice).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd) || exit 1
MEASURE=${2:-20}
WARM=2
# The game's window is the largest whole multiple of 640x480 that fits: on
# this desktop 1280x960, the bare loop's own size.
export E2E_SCREEN=1600x1200x24
. "$ROOT/tests/e2e/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3 cc pkg-config
. "$ROOT/bench/bare_loop.sh"
present_env export
BARE="$BUILD/bench/bare_present"
build_bare "$BARE"

TICK=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# measure NAME PID: CPU of the process and of the X server over MEASURE
# seconds, and the process's peak RSS at the end.
RESULTS=()
measure() {
  local name=$1 pid=$2 xserver=${E2E_PIDS[0]} p0 x0 p1 x1 start end
  sleep "$WARM"
  p0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xserver") start=$(date +%s.%N)
  sleep "$MEASURE"
  p1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xserver") end=$(date +%s.%N)
  local kb line
  kb=$(peak_kb "$pid")
  line=$(awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$TICK" -v s="$start" -v e="$end" -v kb="$kb" \
    'BEGIN { d = e - s; printf "%s %.2f %.2f %.1f", n, 100 * p / t / d, 100 * x / t / d, kb / 1024 }')
  RESULTS+=("$line")
}

start_desktop
echo "present.sh: ${MEASURE} s each on $DISPLAY ($E2E_SCREEN), ${PRESENT_ENV:-the default path}" >&2

# The floor.
"$BARE" $((WARM + MEASURE + 30)) &
bare=$!
E2E_PIDS+=($bare)
wait_for 20 find_window '^BARE 640x480$' || fail "no bare window"
echo "present.sh: the bare window is $(window_size "$(find_window '^BARE 640x480$')")" >&2
measure "bare(floor)" "$bare"
kill "$bare"
wait "$bare" 2>/dev/null

# The game: the title, then idle play in a new run.
prepare_game "$BUILD/game"
start_game
wait_for 20 eval 'shot && on_title' || fail "no title"
echo "present.sh: the game's window is $(window_size "$WID")" >&2
measure title "$GAME"
kill "$GAME"
wait "$GAME" 2>/dev/null
wait_for 10 eval '! find_window "^MIRKHOLME 1.07$"' || fail "the game window stayed"
start_game
new_hero IDLE
measure "idle-play" "$GAME"
kill "$GAME"
wait "$GAME" 2>/dev/null

printf '%-12s %20s %20s %20s\n' scene "process CPU" "X server CPU" "peak RSS"
read -r _ floor_cpu floor_x floor_rss <<<"${RESULTS[0]}"
for result in "${RESULTS[@]}"; do
  read -r name cpu x rss <<<"$result"
  awk -v n="$name" -v c="$cpu" -v x="$x" -v r="$rss" -v fc="$floor_cpu" -v fx="$floor_x" -v fr="$floor_rss" 'BEGIN {
    printf "%-12s %7.2f %% (x%6.3f) %7.2f %% (x%6.3f) %7.1f MB (x%5.2f)\n", n, c, c / fc, x, (fx > 0 ? x / fx : 0), r, r / fr }'
done
