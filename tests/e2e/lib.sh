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

# Screenshots of the window: the logical 640x480 picture is scaled into it
# and letterboxed. Scripts set SHOT to their screenshot file; `shot` takes
# one of window WID, `measure` reads its scale and offsets, and
# `brightness x y w h` gives the mean brightness (0..1) of a region of the
# logical picture.
SCALE=1 OX=0 OY=0
shot() { import -window "$WID" "$SHOT" 2>/dev/null; }
measure() {
  local w h
  read -r w h < <(identify -format "%w %h" "$SHOT")
  SCALE=$(awk -v w="$w" -v h="$h" 'BEGIN { s = w / 640; if (h / 480 < s) s = h / 480; print s }')
  OX=$(awk -v w="$w" -v s="$SCALE" 'BEGIN { print int((w - 640 * s) / 2) }')
  OY=$(awk -v h="$h" -v s="$SCALE" 'BEGIN { print int((h - 480 * s) / 2) }')
}
brightness() {
  local geometry
  geometry=$(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$SCALE" -v ox="$OX" -v oy="$OY" \
    'BEGIN { printf "%dx%d+%d+%d", w * s, h * s, ox + x * s, oy + y * s }')
  convert "$SHOT" -crop "$geometry" +repage -colorspace Gray -format "%[fx:mean]" info:
}
