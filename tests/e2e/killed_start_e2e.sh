#!/usr/bin/env bash
# A first start killed at any moment of its work on the disk loses nothing.
# The real program, started as a desktop menu starts it with a fresh home
# and a character of an earlier version in the SAVE beside it, makes the
# data folder, copies the character and writes the documented settings.ini
# before it opens its window (here: no display, so it ends there). strace
# kills it (SIGKILL) at each call of each kind that changes the disk, one
# kill a start: the Nth write, fsync, rename, link, unlink, mkdir or file
# made. After each kill no file is cut (the character and the settings are
# whole or not there), and the next start leaves the whole character copied
# and the whole documented settings.ini. MIRK_KILL_CALLS limits N (default:
# every call there is).
#
#   killed_start_e2e.sh GAME_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
. "$(dirname "$0")/lib.sh"
need_tools strace cmp python3

prepare_game "$GAME_DIR"
PROGRAM="$GAME_COPY/mirkholme-windowed"
store_hero ODO 25 13 1 "15 12 9 11 10 13 12 12 1 1 0 30 0 1" ""
ORIGINAL="$E2E_WORK/ODO.svg"
cp "$SAVE_DIR/ODO.svg" "$ORIGINAL"

# start HOME_DIR [STRACE ARGS...]: the program from the home folder, with no
# display; its standard error in $E2E_WORK/start.err, the exit status out.
start() {
  local home=$1; shift
  local run=(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$home"
             XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" "$PROGRAM")
  mkdir -p "$home"
  if [ $# -gt 0 ]; then run=(strace -f -o /dev/null -qq "$@" -- "${run[@]}"); fi
  (cd "$home" && timeout 60 "${run[@]}") >/dev/null 2>"$E2E_WORK/start.err"
}

# The start as it should end, untouched: what a whole first start leaves.
start "$E2E_WORK/clean"
CLEAN_DATA="$E2E_WORK/clean/.local/share/mirkholme"
SETTINGS="$E2E_WORK/clean/.config/mirkholme/settings.ini"
cmp -s "$ORIGINAL" "$CLEAN_DATA/SAVE/ODO.svg" || fail "an untouched start did not copy ODO"
grep -q '^hold_stat_roll = false$' "$SETTINGS" || fail "an untouched start wrote no documented settings.ini"

# whole_or_missing FILE WHOLE WHAT: FILE is not there, or the same as WHOLE.
whole_or_missing() {
  [ ! -e "$1" ] || cmp -s "$1" "$2" || fail "$3: $1 is cut ($(stat -c %s "$1") bytes)"
}

kills=0
for call in write fsync rename renameat renameat2 link linkat unlink unlinkat mkdir openat; do
  n=1
  while [ "$n" -le "${MIRK_KILL_CALLS:-100000}" ]; do
    home="$E2E_WORK/home-$call-$n"
    # (The shell would name each killed start.)
    { start "$home" -e trace="$call" -e inject="$call:signal=KILL:when=$n"; } 2>/dev/null
    status=$?
    # Past the last such call the start ends by itself (no window: 1).
    [ $status -eq 137 ] || [ $status -eq 9 ] || break
    kills=$((kills + 1))
    data="$home/.local/share/mirkholme"
    settings="$home/.config/mirkholme/settings.ini"
    whole_or_missing "$data/SAVE/ODO.svg" "$ORIGINAL" "killed at $call $n"
    whole_or_missing "$settings" "$SETTINGS" "killed at $call $n"
    # The next start, untouched, finishes the work.
    start "$home"
    cmp -s "$ORIGINAL" "$data/SAVE/ODO.svg" || fail "killed at $call $n: the next start left no whole ODO"
    cmp -s "$SETTINGS" "$settings" || fail "killed at $call $n: the next start left no whole settings.ini"
    grep -q "has its own" "$E2E_WORK/start.err" && fail "killed at $call $n: the next start kept a cut file"
    rm -rf "$home"
    n=$((n + 1))
  done
  [ $n -gt 1 ] || [ "$call" != write ] || fail "no start was killed at a write"
done
[ $kills -ge 10 ] || fail "only $kills kills: strace did not reach the program's calls"
echo "killed_start_e2e: $kills starts killed, each at one call; no file was cut, and each next start copied ODO and wrote settings.ini whole"
