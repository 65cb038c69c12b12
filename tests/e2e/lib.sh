# Helpers of the end-to-end tests: a private X server with a window manager,
# waits with time limits, and cleanup of everything started here.
E2E_PIDS=()
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirk-e2e.XXXXXX")

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$E2E_WORK/game.err" ]; then
    echo "--- game stderr:" >&2
    cat "$E2E_WORK/game.err" >&2
  fi
  exit 1
}

# wait_for SECONDS COMMAND...: retries the command every 0.1 s.
wait_for() {
  local limit=$1; shift
  local tries=$((limit * 10))
  while [ $tries -gt 0 ]; do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Starts Xvfb on a display number of its own choosing, then openbox.
start_desktop() {
  local fifo="$E2E_WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>"$E2E_WORK/xvfb.err" &
  E2E_PIDS+=($!)
  wait_for 15 test -s "$fifo" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.err")"
  export DISPLAY=":$(head -n1 "$fifo")"
  unset WAYLAND_DISPLAY
  openbox --sm-disable >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  wait_for 15 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
  # The property is set a moment before openbox manages windows.
  sleep 0.3
}

count_lines() {  # count_lines FILE TEXT
  grep -c -- "$2" "$1" 2>/dev/null || true
}

at_least() {  # at_least FILE TEXT N
  [ "$(count_lines "$1" "$2")" -ge "$3" ]
}

# The screenshot helpers (shot, measure, brightness).
. "$(dirname "${BASH_SOURCE[0]}")/screen.sh"
