# Sourced after lib.sh by the tests of where the game keeps its files: the
# game started as a desktop menu starts it, and a new hero saved.

# start_program PROGRAM [ARGS...]: like start_game, the program at the path
# PROGRAM started from the home folder (as a menu starts it) under the
# environment as it is, its standard error in $E2E_WORK/game.err.
start_program() {
  mkdir -p "$HOME"
  (cd "$HOME" && SDL_AUDIODRIVER=dummy exec "$@") >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
  GAME=$!
  E2E_PIDS+=($GAME)
  await_window "$1"
}

# save_hero NAME FILE [REFUSAL]: from the title, a new hero NAME made and
# saved with F1 and Y, until FILE is written and the title is back. A monster
# on the way is evaded, any other question taken with RET (or left to the
# game, which answers it itself after a while), and a hero who dies tries
# again. With REFUSAL the save is meant to fail: done once the message
# window says REFUSAL.
save_hero() {
  local name=$1 file=$2 refusal=${3:-} try before
  for try in $(seq 60); do
    game_running || fail "the game ended before $name was saved"
    wait_for "$E2E_STEP_SECONDS" eval 'shot && (on_title || on_death_screen || asks_key)' || continue
    if on_title; then
      [ -f "$file" ] && return 0
      new_hero "$name"
      continue
    fi
    if on_death_screen; then
      press y
      wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title'
      continue
    fi
    before=$(last_message)
    case "$before" in
      "->")
        press F1
        wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" = "ARE YOU SURE?" ]' || continue
        press y
        if [ -n "$refusal" ]; then
          wait_for "$E2E_STEP_SECONDS" eval 'shot && message_shows "$refusal"' && return 0
        else
          wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title'
        fi
        continue
        ;;
      "fIGHT, cAST, OR eVADE:") press e ;;
      *) press Return ;;
    esac
    wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
  done
  return 1
}

# leave_game: Esc on the title ends the game with status 0.
leave_game() {
  press Escape
  wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "Esc on the title did not end the game"
  wait "$GAME" 2>/dev/null
  local status=$?
  [ $status -eq 0 ] || fail "the game ended with status $status"
}
