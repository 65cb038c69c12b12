# Helpers of the end-to-end tests: a private X server with a window manager,
# the game run from a folder of its own, waits with time limits on what the
# screen shows, and cleanup of everything started here. Each test has its own
# display, so the tests can run side by side.
#
# A test sources this file, sets OUT_DIR (its pictures go there) and calls
# start_desktop, prepare_game and start_game. The game keeps its characters
# and recordings in $SAVE_DIR.
E2E_PIDS=()
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirk-e2e.XXXXXX")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_NAME=$(basename "$0" .sh)
OUT_DIR=${OUT_DIR:-$E2E_WORK}

# No test touches the real home: the data and settings homes are here.
export HOME="$E2E_WORK/home" XDG_DATA_HOME="$E2E_WORK/home/.local/share" XDG_CONFIG_HOME="$E2E_WORK/home/.config"

# Every program a test starts plays a known seed (E2E_SEED, else 1): the
# dice are seeded with it again where each game's path begins, so the same
# keys take the same path on every run, however loaded the machine.
export MIRKHOLME_SEED=${E2E_SEED:-1}

# steady_play: the settings of a test that plays: patient (no stay turn
# or answer by the game itself after 5 s without a key, which a slow
# screenshot could let happen) and type_ahead (a key that comes while a
# picture is held is taken after it, in order, never lost or half-taken).
# Then the path depends on the keys alone, not on when they came.
steady_play() {
  mkdir -p "$XDG_CONFIG_HOME/mirkholme"
  printf '%s\n' "patient = true" "type_ahead = true" >"$XDG_CONFIG_HOME/mirkholme/settings.ini"
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# Says why, with the game's text on the last screenshot (kept as
# <test>_failed.png) and its standard error.
fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  if [ -s "$SCREEN_TEXT" ]; then
    echo "--- the text on the last screenshot:" >&2
    grep -v -e ': *$' -e '^panel' "$SCREEN_TEXT" >&2
    keep_shot "${E2E_NAME}_failed.png" 2>/dev/null
  fi
  if [ -s "$E2E_WORK/game.err" ]; then
    echo "--- game stderr:" >&2
    cat "$E2E_WORK/game.err" >&2
  fi
  exit 1
}

# wait_for SECONDS COMMAND...: tries the command until it succeeds, 0.1 s
# apart, for at most SECONDS; says so on standard error when it gives up.
wait_for() {
  local seconds=$1 until=$((SECONDS + $1)); shift
  while :; do
    if "$@" >/dev/null 2>&1; then return 0; fi
    if [ "$SECONDS" -ge "$until" ]; then
      echo "($E2E_NAME: gave up after $seconds s waiting for: $*)" >&2
      return 1
    fi
    sleep 0.1
  done
}

need_tools() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is missing"; done
}

# How long a start may take on a busy two-core machine, and how long the
# game may take there to show what a key leads to (each wait ends as soon
# as what it waits for is there; a screenshot read alone can take seconds).
E2E_START_SECONDS=${E2E_START_SECONDS:-90}
E2E_STEP_SECONDS=${E2E_STEP_SECONDS:-30}

# start_desktop [--bare]: Xvfb on a display number of its own choosing, then
# openbox (not with --bare), waiting until openbox manages the display.
# DESKTOP_PIDS are this desktop's processes (stop_desktop ends them).
# -noreset: by default the X server resets whenever its last client leaves,
# as happens between two polls of xdotool or wmctrl, and hangs up whatever
# was connecting meanwhile (openbox then ends with "Failed to open the
# display", a game with no window).
start_desktop() {
  local fifo="$E2E_WORK/display"
  DESKTOP_PIDS=()
  rm -f "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fifo" 2>"$E2E_WORK/xvfb.err" &
  DESKTOP_PIDS+=($!)
  E2E_PIDS+=($!)
  wait_for "$E2E_START_SECONDS" test -s "$fifo" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.err")"
  export DISPLAY=":$(head -n1 "$fifo")"
  unset WAYLAND_DISPLAY
  [ "${1:-}" = --bare ] && return 0
  # openbox says why it stops on standard output, not on standard error.
  local xvfb=${DESKTOP_PIDS[0]} wm status
  openbox --sm-disable >"$E2E_WORK/openbox.out" 2>&1 &
  wm=$!
  DESKTOP_PIDS+=($wm)
  E2E_PIDS+=($wm)
  wait_for "$E2E_START_SECONDS" eval 'wmctrl -m || ! kill -0 $wm'
  wmctrl -m >/dev/null 2>&1 && return 0
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended before openbox managed $DISPLAY: $(cat "$E2E_WORK/xvfb.err")"
  if kill -0 "$wm" 2>/dev/null; then
    fail "openbox runs but did not manage $DISPLAY in $E2E_START_SECONDS s (no _NET_SUPPORTING_WM_CHECK): $(tail -n5 "$E2E_WORK/openbox.out")"
  fi
  wait "$wm"
  status=$?
  fail "openbox ended with status $status before it managed $DISPLAY: $(tail -n5 "$E2E_WORK/openbox.out")"
}

# Ends the desktop of the last start_desktop.
stop_desktop() {
  local pid
  for pid in "${DESKTOP_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${DESKTOP_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  DESKTOP_PIDS=()
}

# prepare_game GAME_DIR [PROGRAM...]: a folder of the game's own for this
# test, with the programs (default mirkholme-windowed) and the media of
# GAME_DIR and an empty save folder.
GAME_COPY="$E2E_WORK/game"
SAVE_DIR="$GAME_COPY/SAVE"
prepare_game() {
  local from=$1 program; shift
  [ -d "$from/MEDIA" ] || fail "the game folder $from has no media"
  mkdir -p "$GAME_COPY" "$SAVE_DIR"
  ln -s "$(cd "$from" && pwd)/MEDIA" "$GAME_COPY/MEDIA"
  for program in "${@:-mirkholme-windowed}"; do
    [ -x "$from/$program" ] || fail "no $program in $from"
    cp "$from/$program" "$GAME_COPY/"
  done
}

# (run_game PROGRAM [ARGS...]): becomes a program of the game folder, run
# there, silent (no audio device needed). Call it in a subshell of its own,
# so that the subshell's process is the program's. Every test starts the
# game's programs through here: the one place that tells them where the
# saves go (the game folder is their data folder, so they are in $SAVE_DIR).
run_game() {
  local program=$1; shift
  cd "$GAME_COPY" && MIRKHOLME_DATA_DIR="$GAME_COPY" SDL_AUDIODRIVER=dummy exec "./$program" "$@"
}

# find_window TITLE: the first visible window whose name matches TITLE.
find_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep .
}

# find_box TITLE: a window named exactly TITLE, such as the "Error" box
# (xdotool does not find the boxes SDL makes by their name). awk reads the
# whole tree: with a window manager's frames it is more than xwininfo
# writes at once, and an awk that left at the match would end xwininfo by
# SIGPIPE, which pipefail takes for no box.
find_box() {
  xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" '$2 == t && !found { print $1; found = 1 }' | grep .
}

# Gives window WID the keyboard and waits until it has it.
focus_window() {
  has_focus() {
    if wmctrl -m >/dev/null 2>&1; then
      xdotool windowactivate --sync "$WID" >/dev/null 2>&1
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$WID" ]
    else
      # No window manager: the X server's own focus.
      xdotool windowfocus --sync "$WID" >/dev/null 2>&1
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]
    fi
  }
  wait_for "$E2E_STEP_SECONDS" has_focus || fail "the window $WID does not take the focus"
}

# await_window [WHAT]: WID, the game's window once it is there, with the
# focus (WHAT names the program in the failure).
await_window() {
  WID=""
  wait_for "$E2E_START_SECONDS" find_window '^MIRKHOLME 1\.07$' || fail "no game window${1:+ from $1}"
  WID=$(find_window '^MIRKHOLME 1\.07$')
  focus_window
}

# start_game [ARGS...]: the windowed game of the game folder, in the
# background (its output in $E2E_WORK/game.out and game.err); GAME is its
# process, WID its window once it shows a picture, with the focus.
start_game() {
  (run_game mirkholme-windowed "$@") >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
  GAME=$!
  E2E_PIDS+=($GAME)
  await_window
  wait_for "$E2E_START_SECONDS" eval 'shot && lit 0 0 640 480 0.001' || fail "the window shows nothing"
}

# Types keys into the focused window. The game takes a key at each frame
# and queues those that come faster, so a word can be typed in one go.
press() { xdotool key --clearmodifiers "$@"; }

# press_until SECONDS TRIES CONDITION KEY...: types the keys until the
# condition holds on the screen, waiting up to SECONDS after each try. A key
# that comes while the game holds a picture is the game's, and most steps
# drop it afterwards: then the keys are typed again.
press_until() {
  local seconds=$1 tries=$2 condition=$3 try; shift 3
  for try in $(seq "$tries"); do
    press "$@"
    wait_for "$seconds" eval "shot && $condition" && return 0
  done
  return 1
}

game_running() { kill -0 "$GAME" 2>/dev/null; }

# store_hero NAME X Y Z "FIELDS" "ITEMS": a character file in $SAVE_DIR (the
# game's layout: little-endian 32-bit words after the name) of NAME on cell
# (X, Y, Z), with FIELDS the fourteen "STR CON INT DEX WIS CHR HP HP-MAX SU
# SU-MAX EXPERIENCE GOLD SAFE LEVEL", the first of the twenty item slots
# ITEMS (the rest 0) and no effects.
store_hero() {
  python3 - "$SAVE_DIR/$1.svg" "$@" <<'EOF'
import struct, sys
path, name = sys.argv[1], sys.argv[2]
cell = [int(v) for v in sys.argv[3:6]]
fields = [int(v) for v in sys.argv[6].split()]
items = ([int(v) for v in sys.argv[7].split()] + [0] * 20)[:20]
if len(fields) != 14:
    raise SystemExit("store_hero: fourteen fields, not %d" % len(fields))
with open(path, "wb") as f:
    f.write(struct.pack("<i", len(name)) + name.encode())
    f.write(struct.pack("<57i", *(fields + cell + items + [0] * 20)))
EOF
}

# --- What the player waits for (on the last shot) ---

# The level line under the status panel, in play.
level_line() { text level | grep -qE "^(DUNGEON'LEVEL'[0-9]+|AT'AN'INN)$"; }
# The title: the picture above and below the menu band, the three menu
# lines, and no level line.
on_title() { lit 0 0 640 200 && lit 0 210 280 12 && lit 40 226 380 12 && lit 40 242 300 12 && ! level_line; }
# Play with the hero NAME: the name on the status panel, the level line.
in_play() { text panel0 | grep -q "^$1 " && level_line; }
# The death screen's question.
on_death_screen() { [ "$(text row8)" = "DO YOU WANT TO TRY AGAIN?" ]; }
# The last line written in the message window.
last_message() {
  local n line
  for n in 5 4 3 2 1; do
    line=$(message "$n")
    if [ -n "$line" ]; then echo "$line"; return 0; fi
  done
  return 1
}
# Any of the message window's lines says TEXT.
message_shows() {
  local n
  for n in 1 2 3 4 5; do [ "$(message "$n")" = "$1" ] && return 0; done
  return 1
}
# The game waits for a key in play: a question ends the message window, or
# the bare "->" of an idle moment stands alone on it.
asks_key() {
  last_message | grep -qE '(:|\?|WORSHIP|CONTINUE\.\.\.|ON DISK)$' || { [ "$(message 1)" = "->" ] && [ -z "$(message 2)" ]; }
}

# Play at rest: the bare "->" alone in the message window.
quiet_play() { [ "$(message 1)" = "->" ] && [ -z "$(message 2)" ]; }
fight_asked() { [ "$(last_message)" = "fIGHT, cAST, OR eVADE:" ]; }
# settle_play [fight]: whatever the arrival brought is fought (F) or left
# (N), until play is at rest, or (with `fight`) until a fight asks.
settle_play() {
  local try before
  for try in $(seq 60); do
    game_running || fail "the game ended"
    wait_for "$E2E_STEP_SECONDS" eval 'shot && { on_death_screen || asks_key; }' || fail "the game did not wait for a key"
    on_death_screen && fail "the hero died"
    quiet_play && return 0
    fight_asked && [ "${1:-}" = fight ] && return 0
    before=$(last_message)
    if fight_asked; then press f; else press n; fi
    wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
  done
  fail "play did not come to rest"
}

# new_hero NAME: from the title, a new character named NAME (capitals) on
# the first roll, until play shows him.
new_hero() {
  local name=$1
  wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "no title menu"
  press_until "$E2E_STEP_SECONDS" 3 '[ "$(text row0)" = "<RET> TO USE STATS" ]' s || fail "the stats were not shown"
  press_until "$E2E_STEP_SECONDS" 3 '[ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? |" ]' Return || fail "no name prompt"
  press $(echo "$name" | tr 'A-Z' 'a-z' | fold -w1)
  wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? $name|" ]' || fail "the name was not typed"
  press Return
  wait_for "$E2E_STEP_SECONDS" eval 'shot && in_play "$name"' || fail "$name did not reach play"
}

# read_hero NAME: from the title, the stored character NAME read in, until
# play shows him.
read_hero() {
  local name=$1
  wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "no title menu"
  press_until "$E2E_STEP_SECONDS" 3 'text row16 | grep -q "^WHAT IS THE CHARACTER.S NAME?"' r || fail "no question for the name"
  press $(echo "$name" | tr 'A-Z' 'a-z' | fold -w1)
  wait_for "$E2E_STEP_SECONDS" eval 'shot && text row16 | grep -q "NAME? $name"' || fail "the name was not typed"
  press Return
  wait_for "$E2E_STEP_SECONDS" eval 'shot && in_play "$name"' || fail "$name was not read into play"
}

count_lines() {  # count_lines FILE TEXT
  grep -c -- "$2" "$1" 2>/dev/null || true
}

at_least() {  # at_least FILE TEXT N
  [ "$(count_lines "$1" "$2")" -ge "$3" ]
}

. "$E2E_DIR/screen.sh"
