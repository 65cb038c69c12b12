#!/usr/bin/env bash
# Start-up to the first frame: the windowed game and the bare present loop
# (bare_present.c beside this script, the floor) started in turns under the
# same Xvfb, each timed from its start to the line it writes once its first
# frame is on the window (MIRK_TRACE). The game's start-up sequence sleeps
# 100 ms before its frame thread starts, so the goal is the floor plus that.
# Prints every round and the medians, the difference and the ratio.
#
#   bench/startup.sh [BUILD_DIR [ROUNDS]]     (defaults: build, 15)
#
# PRESENT_ENV as for present.sh: environment settings for both programs (by
# default, where no graphics card is reachable, the software path the game
# takes there).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd) || exit 1
ROUNDS=${2:-15}
export E2E_SCREEN=1600x1200x24
. "$ROOT/tests/e2e/lib.sh"
need_tools Xvfb openbox wmctrl python3 cc pkg-config
. "$ROOT/bench/bare_loop.sh"
present_env export
BARE="$BUILD/bench/bare_present"
build_bare "$BARE"

start_desktop
prepare_game "$BUILD/game"
echo "startup.sh: $ROUNDS rounds on $DISPLAY ($E2E_SCREEN), ${PRESENT_ENV:-the default path}" >&2

# The game as the end-to-end tests start it (run_game: its own data folder,
# SDL's dummy audio driver). The first start of all makes the data folder and
# the settings file, as a player's first start does: a round of both that is
# not counted goes first.
python3 - "$ROUNDS" "$BARE" "$GAME_COPY" <<'PY'
import os, signal, statistics, subprocess, sys, time
rounds, bare, game = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def first_frame_ms(argv, cwd, env):
    env = dict(os.environ, MIRK_TRACE="1", **env)
    start = time.monotonic_ns()
    p = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    took = None
    for line in p.stderr:
        if line.rstrip().endswith("first frame shown"):
            took = (time.monotonic_ns() - start) / 1e6
            break
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    if took is None:
        sys.exit("startup.sh: %s showed no first frame" % argv[0])
    return took

bares, games = [], []
gameEnv = {"MIRKHOLME_DATA_DIR": game, "SDL_AUDIODRIVER": "dummy"}
first_frame_ms([bare, "30"], None, {})
first_frame_ms(["./mirkholme-windowed"], game, gameEnv)
for r in range(rounds):
    b = first_frame_ms([bare, "30"], None, {})
    g = first_frame_ms(["./mirkholme-windowed"], game, gameEnv)
    bares.append(b)
    games.append(g)
    print("round %2d: bare %6.1f ms  game %6.1f ms  game - bare %6.1f ms" % (r + 1, b, g, g - b))
mb, mg = statistics.median(bares), statistics.median(games)
print("median:   bare %6.1f ms  game %6.1f ms  game - bare %6.1f ms (goal: at most 100)  x%.2f" % (mb, mg, mg - mb, mg / mb))
PY
