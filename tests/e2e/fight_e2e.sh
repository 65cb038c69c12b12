#!/usr/bin/env bash
# A fight on the real screen: the windowed game under Xvfb, typed at with
# xdotool. A new hero walks about until a monster comes (its picture beside
# the hero, its line on the status panel), then evades until it follows (a
# marker at the top of the chase column). Both moments are kept as pictures.
#
#   fight_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "fight_e2e: $*" >&2
  [ -f "$WORK/shot.png" ] && cp "$WORK/shot.png" "$OUT_DIR/fight_e2e_last.png"
  exit 1
}

for tool in Xvfb xdotool import convert openbox; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$GAME_DIR/mirkholme-windowed" ] || fail "no game in $GAME_DIR"
[ -f "$GAME_DIR/MEDIA/IMAGES/CHASEMARKER/image.png" ] || fail "the game folder has no media"

# A display of our own, with a window manager so that focus works.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
exec 3>&-
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$WORK/display")"
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
sleep 1

# The game writes SAVE/ in its working folder: run it in a copy.
mkdir -p "$WORK/game"
cp -r "$GAME_DIR/mirkholme-windowed" "$GAME_DIR/MEDIA" "$WORK/game/"
mkdir -p "$WORK/game/SAVE"
(cd "$WORK/game" && SDL_AUDIODRIVER=dummy exec ./mirkholme-windowed) >"$WORK/game.log" 2>&1 &
GAME=$!
PIDS+=($GAME)
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --name "MIRKHOLME 1.07" 2>/dev/null | head -n1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "no game window"
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
sleep 1

press() { xdotool key --clearmodifiers --delay 120 "$@"; }
SHOT="$WORK/shot.png"
. "$(dirname "$0")/screen.sh"
bright() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }
monster_line() { bright "$(brightness 368 304 160 16)" 0.2; }  # "LVL'n'NAME", inverted
chase_marker() { bright "$(brightness 352 0 16 16)" 0.01; }
# The part of a monster beside the hero that the hero does not cover, inside
# the walls of the cell.
monster_picture() { bright "$(brightness 162 114 26 20)" 0.02; }
# In play the status panel is written and the level line shines below it; the
# death screen has text across the panel's place but nothing there.
in_play() { bright "$(brightness 368 0 272 128)" 0.01 && bright "$(brightness 368 454 272 16)" 0.3; }

new_hero() {
  press s; sleep 1
  press Return; sleep 1
  press h e r o; sleep 1
  press Return; sleep 4
}

new_hero
shot
measure
in_play || fail "the game did not reach play"

moves=(w a x d Up Left Down Right)
fought=0
for turn in $(seq 300); do
  kill -0 "$GAME" 2>/dev/null || fail "the game ended"
  shot
  if ! in_play; then
    # Dead: try again, and a new hero.
    press y; sleep 2
    new_hero
    continue
  fi
  [ -n "${E2E_TRACE:-}" ] && echo "turn $turn: play $(in_play && echo y) monster $(monster_line && echo y) marker $(chase_marker && echo y) $(brightness 352 0 16 16)" >&2
  if monster_line; then
    if [ $fought -eq 0 ] && monster_picture; then
      cp "$WORK/shot.png" "$OUT_DIR/fight_e2e_fight.png"
      fought=1
    fi
    press e
    # An evade ends with the marker drawn after the step's pauses; a failed
    # one (rooted) costs the monster's blow and asks again.
    for _ in $(seq 20); do
      sleep 0.5
      shot
      if chase_marker && ! monster_line; then
        [ $fought -eq 1 ] || break  # the next fight gives the picture
        cp "$WORK/shot.png" "$OUT_DIR/fight_e2e_chase.png"
        echo "fight_e2e: fight and chase shown after $turn turns"
        exit 0
      fi
    done
    continue
  fi
  press "${moves[$((RANDOM % ${#moves[@]}))]}"
  sleep 1.5
  # Questions (treasure, stairs, features) are answered with RET or no.
  press Return
  sleep 2
done
fail "no evaded monster within the turns"
