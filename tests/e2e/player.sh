# Sourced by the e2e scripts after lib.sh: what a player does, each step
# waiting for what a player would see (read off the screen, text.sh). WID is
# the game's window, SHOT the file its screen is read into; TEXT_FONTS must
# be set.
. "$(dirname "${BASH_SOURCE[0]}")/text.sh"

press() { xdotool key --clearmodifiers "$@"; }

# wait_window SECONDS: waits for the game's window and sets WID.
wait_window() {
  _find_window() { WID=$(xdotool search --onlyvisible --name '^MIRKHOLME 1\.07$' 2>/dev/null | head -n1); [ -n "$WID" ]; }
  wait_for "$1" _find_window || return 1
  xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
}

# read_screen: sets STATE to the screen the game shows, in one word (title,
# stats, name, try-again, play, sure, fight, other, none), and SCREEN_TEXT
# to what was read. The title picture shakes by up to two pixels, so its
# line is read at three places.
STATE=none
SCREEN_TEXT=()
read_screen() {
  STATE=$(_screen_state)
  SCREEN_TEXT=()
  [ -s "$E2E_WORK/screen.txt" ] && mapfile -t SCREEN_TEXT <"$E2E_WORK/screen.txt"
}
_screen_state() {
  : >"$E2E_WORK/screen.txt"
  logical_shot "$WID" "$SHOT" || { echo none; return; }
  read_text "$SHOT" plain:40:224:24 plain:39:224:24 plain:38:224:24 \
    plain:0:0:25 plain:0:128:25 invert:368:454:15 \
    plain:0:320:40 plain:0:336:40 plain:0:352:40 plain:0:368:40 plain:0:384:40 \
    plain:0:64:6 plain:0:80:6 >"$E2E_WORK/screen.txt"
  local t messages
  mapfile -t t <"$E2E_WORK/screen.txt"
  messages=$(printf '%s\n' "${t[@]:6:5}")
  case "${t[0]}${t[1]}${t[2]}" in *"START A NEW CHARACTER OR"*) echo title; return ;; esac
  case "${t[3]}" in
    "<RET> TO USE STATS"*) echo stats; return ;;
    # The prompt with its cursor and no letter yet (after RET the cursor goes).
    "YOUR NAME,  NOBLE SIRE? |") echo name; return ;;
  esac
  [ "${t[4]}" = "DO YOU WANT TO TRY AGAIN?" ] && { echo try-again; return; }
  case "${t[5]}" in
    "DUNGEON'LEVEL'"* | "AT'AN'INN"*)
      case "$messages" in
        *"ARE YOU SURE?"*) echo sure ;;
        *"FIGHT, CAST, OR EVADE:"*) echo fight ;;
        *) echo play ;;
      esac
      return ;;
  esac
  echo other
}

# wait_state SECONDS STATE...: waits until the screen is one of STATEs.
wait_state() {
  local deadline=$((SECONDS + $1)) want; shift
  while [ $SECONDS -lt $deadline ]; do
    read_screen
    for want in "$@"; do [ "$STATE" = "$want" ] && return 0; done
    sleep 0.2  # between looks: a look costs more than the game's frame
  done
  return 1
}

# wait_change SECONDS: waits until the screen reads otherwise than it did
# at the last read_screen.
wait_change() {
  local deadline=$((SECONDS + $1)) before="${SCREEN_TEXT[*]}"
  while [ $SECONDS -lt $deadline ]; do
    read_screen
    [ "${SCREEN_TEXT[*]}" != "$before" ] && return 0
    sleep 0.2
  done
  return 1
}

# play_until GOAL NAME [FILE]: plays from wherever the game is to the goal,
# a new character named NAME made on the way: "play" ends on the play
# screen, "saved" once FILE is written and the title is back. Questions on
# the way are answered (a monster evaded, anything else taken or left to the
# game);
# a hero who dies tries again. False after two minutes.
play_until() {
  local goal=$1 name=$2 file=${3:-} deadline=$((SECONDS + 120)) state
  while [ $SECONDS -lt $deadline ]; do
    read_screen
    state=$STATE
    # What was seen and done, for the failure message (play_trail).
    echo "$state | $(printf '%s|' "${SCREEN_TEXT[@]:3}" | tr -s ' ')" >>"$E2E_WORK/play.trail"
    case "$goal:$state" in
      play:play | play:fight | play:sure) return 0 ;;
      saved:title) [ -n "$file" ] && [ -f "$file" ] && return 0 ;;
    esac
    case "$state" in
      title) press s; wait_state 10 stats ;;
      stats)
        # A hardy, nimble hero (constitution and dexterity together 25 or
        # more) lives to be saved: any other key rolls again.
        local con=${SCREEN_TEXT[11]#CON } dex=${SCREEN_TEXT[12]#DEX }
        if [[ "$con$dex" =~ ^[0-9\ ]+$ ]] && [ $((con + dex)) -ge 25 ]; then
          press Return
          wait_state 10 name
        else
          press space
          wait_change 3
        fi ;;
      name)
        local letter
        for letter in $(echo "$name" | grep -o .); do press "$letter"; done
        press Return
        wait_state 15 play fight sure ;;
      try-again) press y; wait_state 10 title ;;
      play)
        # The window cleared to "->" waits for a command; anything else is
        # a message held a moment, or a question.
        if [ "$(printf '%s' "${SCREEN_TEXT[@]:6:5}" | tr -d ' ')" = "->" ]; then
          press F1
          wait_state 4 sure fight other
        elif ! wait_change 3; then
          state=other
        fi ;;
      sure) press y; wait_state 15 title fight ;;
      fight) press e; wait_change 4 ;;
    esac
    case "$state" in
      other)
        # A question of its own kind or a held message: RET takes what is
        # offered; a question it does not answer the game answers itself
        # after a few seconds. (Never N: on the death screen it would be
        # the answer to the question that comes next.)
        press Return
        wait_change 6 ;;
    esac
  done
  return 1
}

# The last steps play_until took, one a line.
play_trail() { tail -n 12 "$E2E_WORK/play.trail" 2>/dev/null; }
