#!/usr/bin/env bash
# What a frame costs the Windows program under Wine beside the Linux
# program, in one run on one machine:
#  - the game's own work: the headless replay of the longest golden session
#    less that of the shortest (so the start, Wine's included, and the media
#    loading cancel), per frame step;
#  - a presented frame: the windowed program on its title screen on a
#    private X server, its processor time per frame at 40 frames a second,
#    and what the X server (and the Wine server) spent on it meanwhile.
# Each is measured ROUNDS times, the two programs taking turns.
#
#   bench/windows_frame_cost.sh [ROUNDS] [SECONDS]
# after scripts/windows --test (or scripts/windows) and a Linux build in build/.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-3}
SECONDS_SHOWN=${2:-10}
LINUX="$ROOT/build/game"
WINDOWS="$ROOT/build-windows/game"
GOLDEN="$ROOT/tests/replay/golden"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirk-frame-cost.XXXXXX")
PIDS=()
finish() {
  local pid
  WINEPREFIX="$WORK/wineprefix" wineserver -k 2>/dev/null
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap finish EXIT
for f in "$LINUX/mirkholme-replay" "$LINUX/mirkholme-windowed" "$WINDOWS/mirkholme-replay.exe" \
  "$WINDOWS/mirkholme-windowed.exe"; do
  [ -e "$f" ] || { echo "no $f: build both first" >&2; exit 1; }
done

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XSERVER=$!
PIDS+=($XSERVER)
for _ in $(seq 150); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")" SDL_AUDIODRIVER=dummy
export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1

frames() { awk '$1 == "F" { n += (NF >= 3 ? $3 : 1) } END { print n }' "$1"; }
now() { date +%s.%N; }
# replay_seconds PROGRAM... RECORDING: wall seconds of one headless replay.
replay_seconds() {
  local start
  start=$(now)
  "$@" >/dev/null 2>&1 || { echo "the replay failed: $*" >&2; exit 1; }
  awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }'
}
# cpu_ticks PID: user and system clock ticks of a process so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The Wine server of this prefix: the one working in its server folder.
server_ticks() {
  local dir pid
  dir="/server-$(stat -c '%d %i' "$WINEPREFIX" | awk '{ printf "%x-%x", $1, $2 }')"
  for pid in $(pgrep wineserver); do
    case "$(readlink "/proc/$pid/cwd")" in *"$dir") cpu_ticks "$pid"; return ;; esac
  done
  echo 0
}
# shown_ms DIR PROGRAM...: processor milliseconds per presented frame of
# the program, the X server and the Wine server.
shown_ms() {
  local dir=$1 pid program x server
  shift
  (cd "$dir" && exec "$@") >/dev/null 2>&1 &
  pid=$!
  # Counted from the window on: a Wine start may first wait seconds for
  # the last instance's leftovers, which is no frame's cost.
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^MIRKHOLME' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 2  # the first frames are not counted
  program=$(cpu_ticks $pid) x=$(cpu_ticks $XSERVER) server=$(server_ticks)
  sleep "$SECONDS_SHOWN"
  program=$(($(cpu_ticks $pid) - program)) x=$(($(cpu_ticks $XSERVER) - x)) server=$(($(server_ticks) - server))
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  awk -v p=$program -v x=$x -v s=$server -v hz="$(getconf CLK_TCK)" -v t="$SECONDS_SHOWN" \
    'BEGIN { k = 1000 / hz / (40 * t); printf "%.3f %.3f %.3f\n", p * k, x * k, s * k }'
}

long="$GOLDEN/veteran.mrec"
short="$GOLDEN/newcomer.mrec"
steps=$(($(frames "$long") - $(frames "$short")))
echo "headless replay, $steps frame steps between the longest and the shortest golden session:"
for round in $(seq "$ROUNDS"); do
  l=$(cd "$LINUX" && awk -v a="$(replay_seconds ./mirkholme-replay --headless "$long")" \
    -v b="$(replay_seconds ./mirkholme-replay --headless "$short")" -v n=$steps 'BEGIN { printf "%.1f", (a - b) * 1e6 / n }')
  w=$(cd "$WINDOWS" && awk -v a="$(replay_seconds wine mirkholme-replay.exe --headless "$long")" \
    -v b="$(replay_seconds wine mirkholme-replay.exe --headless "$short")" -v n=$steps 'BEGIN { printf "%.1f", (a - b) * 1e6 / n }')
  awk -v l="$l" -v w="$w" -v r="$round" 'BEGIN { printf "  round %d: Linux %s us, Windows under Wine %s us a frame step (%.2fx)\n", r, l, w, w / l }'
done

mkdir -p "$WORK/linux" "$WORK/windows"
cp -r "$LINUX/mirkholme-windowed" "$LINUX/MEDIA" "$WORK/linux/"
cp -r "$WINDOWS/mirkholme-windowed.exe" "$WINDOWS/MEDIA" "$WORK/windows/"
echo "presented frames on the title screen, $SECONDS_SHOWN s at 40 a second:"
for round in $(seq "$ROUNDS"); do
  read -r l lx _ < <(shown_ms "$WORK/linux" ./mirkholme-windowed)
  read -r w wx ws < <(shown_ms "$WORK/windows" wine mirkholme-windowed.exe)
  awk -v l="$l" -v lx="$lx" -v w="$w" -v wx="$wx" -v ws="$ws" -v r="$round" 'BEGIN {
    printf "  round %d: Linux %.2f ms + X %.2f ms; Windows under Wine %.2f ms + X %.2f ms + Wine server %.2f ms a frame (%.2fx)\n",
      r, l, lx, w, wx, ws, (w + wx + ws) / (l + lx) }'
done
