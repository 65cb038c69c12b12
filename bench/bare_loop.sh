# What the present benchmarks share, sourced after tests/e2e/lib.sh: the
# environment the programs present with, and the floor they are set beside.

# present_env [export]: PRESENT_ENV, environment settings for the programs
# measured. Without a graphics card the game presents through SDL's software
# renderer into the window's own framebuffer (sdl_host.cpp); the floor takes
# the same path unless told otherwise (PRESENT_ENV= keeps SDL's own choice).
# With `export`, they are this shell's from then on.
present_env() {
  if [ -z "${PRESENT_ENV+set}" ] && ! compgen -G "/dev/dri/renderD*" >/dev/null; then
    PRESENT_ENV="SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
  fi
  local setting
  if [ "${1:-}" = export ]; then
    for setting in ${PRESENT_ENV:-}; do export "${setting?}"; done
  fi
}

# build_bare FILE: the bare present loop (bare_present.c), the floor, built
# into FILE.
build_bare() {
  mkdir -p "$(dirname "$1")"
  # shellcheck disable=SC2046
  cc -O2 "$ROOT/bench/bare_present.c" -o "$1" $(pkg-config --cflags --libs sdl2) || fail "cannot build the bare loop"
}
