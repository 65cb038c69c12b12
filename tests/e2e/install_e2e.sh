#!/usr/bin/env bash
# The installed game. cmake --install puts it into a scratch prefix; the
# desktop entry and the AppStream metainfo pass their validators, the icons
# have the sizes they claim, the manual page reads without a warning. The
# installed windowed program, started from the scratch home folder as a
# desktop menu starts it (no MEDIA anywhere near), shows the title, makes a
# character and shows "DUNGEON LEVEL 1", read off the screen; F11 switches
# to full screen and back. Its data and settings land in the scratch home.
#
#   install_e2e.sh GAME_DIR OUT_DIR   (GAME_DIR is the build's game folder)
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"

need_tools cmake Xvfb xdotool xwd convert identify openbox wmctrl desktop-file-validate appstreamcli groff
BUILD_DIR=$(cd "$GAME_DIR/.." && pwd)
[ -f "$BUILD_DIR/CMakeCache.txt" ] || fail "no build folder above $GAME_DIR"
ID=org.mirkholme.mirkholme

PREFIX="$E2E_WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$E2E_WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
for program in mirkholme mirkholme-windowed mirkholme-replay mirkholme-map; do
  [ -x "$PREFIX/bin/$program" ] || fail "no $program in $PREFIX/bin"
done
[ -f "$PREFIX/share/mirkholme/MEDIA/FONTS/invert.png" ] || fail "no MEDIA in $PREFIX/share/mirkholme"

DESKTOP="$PREFIX/share/applications/$ID.desktop"
desktop-file-validate "$DESKTOP" || fail "the desktop entry does not validate"
grep -qx 'Exec=mirkholme-windowed' "$DESKTOP" || fail "the desktop entry does not start the windowed program"
grep -qx "Icon=$ID" "$DESKTOP" || fail "the desktop entry names another icon"
grep -q '^Categories=Game;' "$DESKTOP" || fail "the desktop entry is not in the Game category"
appstreamcli validate --no-net --pedantic "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$E2E_WORK/appstream.log" 2>&1 ||
  fail "the metainfo does not validate: $(cat "$E2E_WORK/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$PREFIX/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo does not launch the desktop entry"
for size in 16 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ "$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)" = "${size}x${size} srgba" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%wx%h %[channels]' "$icon" 2>&1)"
done
MAN="$PREFIX/share/man/man6/mirkholme.6.gz"
zcat "$MAN" | groff -man -ww -z 2>"$E2E_WORK/man.log" && [ ! -s "$E2E_WORK/man.log" ] ||
  fail "the manual page has warnings: $(cat "$E2E_WORK/man.log")"
zcat "$MAN" | groff -man -Tascii -P-cbu >"$E2E_WORK/man.txt" 2>/dev/null
for part in F11 --data-dir --fullscreen --windowed --seed MIRKHOLME_SEED settings.ini SAVE/RECORDINGS portable.txt \
  MIRKHOLME_DATA_DIR; do
  grep -qF -- "$part" "$E2E_WORK/man.txt" || fail "the manual page does not mention $part"
done
[ "$("$PREFIX/bin/mirkholme" --version)" = "mirkholme 1.07" ] || fail "--version says $("$PREFIX/bin/mirkholme" --version)"
echo "install_e2e: installed into $PREFIX; desktop entry, metainfo, icons and manual page check out"

# The installed game as the menu starts it: from the home folder, where the
# player's data goes by default. (The screen is read with the installed
# fonts: lib.sh reads them from the game folder's MEDIA.)
mkdir -p "$GAME_COPY"
ln -s "$PREFIX/share/mirkholme/MEDIA" "$GAME_COPY/MEDIA"
start_desktop
MIRK_TRACE=1 start_program "$PREFIX/bin/mirkholme-windowed"
wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "the installed program shows no title menu"
keep_shot install_title.png
new_hero HERO
[ "$(text level)" = "DUNGEON'LEVEL'1" ] || fail "the level line reads $(text level)"
echo "install_e2e: the level line reads \"$(text level | tr "'" ' ')\""
keep_shot install_play.png
grep -q 'media file' "$E2E_WORK/game.err" && fail "the installed program misses media"

press F11
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "presenting full screen" 1 || fail "F11 did not switch to full screen"
press F11
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "presenting in a window" 1 || fail "F11 did not switch back to the window"
game_running || fail "the game ended"
echo "install_e2e: F11 switches to full screen and back"

DATA="$XDG_DATA_HOME/mirkholme"
[ "$(stat -c %a "$DATA")" = 700 ] || fail "the data folder $DATA is not owner-only"
ls "$DATA/SAVE/RECORDINGS/"*.mrec >/dev/null 2>&1 || fail "the run is not recorded in $DATA/SAVE/RECORDINGS"
grep -qx 'music_volume = 100' "$XDG_CONFIG_HOME/mirkholme/settings.ini" || fail "no documented settings file written"
# The working folder gets nothing of the game (hidden folders are the desktop's).
[ -z "$(ls "$HOME")" ] || fail "the game wrote into its working folder: $(ls "$HOME")"
echo "install_e2e: the data folder, its recording and the settings file are in the scratch home"
