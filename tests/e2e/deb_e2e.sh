#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, installed with
# apt-get as a player installs it, its menu entry and programs in place, the
# installed game started from the home folder up to its title menu, then
# removed with apt-get: no file of the package is left behind. Needs root
# and apt-get (the test machines have both); elsewhere it says so and passes.
#
#   deb_e2e.sh GAME_DIR OUT_DIR   (GAME_DIR is the build's game folder)
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  echo "deb_e2e: skipped: installing a package needs root and apt-get"
  exit 0
fi
need_tools cpack dpkg-deb dpkg-shlibdeps Xvfb xdotool xwd convert openbox wmctrl desktop-file-validate
BUILD_DIR=$(cd "$GAME_DIR/.." && pwd)
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || fail "no CPack configuration in $BUILD_DIR"
if dpkg-query -W -f='${Status}' mirkholme 2>/dev/null | grep -q "install ok installed"; then
  fail "mirkholme is installed on this machine already: this test would remove it"
fi
ID=org.mirkholme.mirkholme

(cd "$BUILD_DIR" && cpack -G DEB -B "$E2E_WORK/package") >"$E2E_WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
DEB=$(ls "$E2E_WORK/package/"mirkholme_*.deb 2>/dev/null | head -n1)
[ -n "$DEB" ] || fail "cpack made no mirkholme_*.deb"
cp "$DEB" "$E2E_WORK/"
DEB="$E2E_WORK/$(basename "$DEB")"
# The libraries the programs load, and nothing else.
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16 libmpg123-0 libstdc++6; do
  echo "$depends" | grep -q "\\b$library\\b" || fail "the package does not depend on $library: $depends"
done
echo "$depends" | grep -q -- '-dev\b' && fail "the package depends on a development package: $depends"
echo "deb_e2e: $(basename "$DEB"), $(stat -c %s "$DEB") bytes; Depends: $depends"

# Whatever happens from here, the machine is left without the package.
remove_package() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq mirkholme >/dev/null 2>&1 || true; }
trap 'remove_package; e2e_cleanup' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$DEB" >"$E2E_WORK/apt.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$E2E_WORK/apt.log")"
dpkg -L mirkholme >"$E2E_WORK/files.list" || fail "dpkg knows no files of mirkholme"
for file in /usr/games/mirkholme /usr/games/mirkholme-windowed /usr/games/mirkholme-replay /usr/games/mirkholme-map \
  "/usr/share/applications/$ID.desktop" "/usr/share/metainfo/$ID.metainfo.xml" \
  "/usr/share/icons/hicolor/256x256/apps/$ID.png" /usr/share/man/man6/mirkholme.6.gz \
  /usr/share/mirkholme/MEDIA/FONTS/plain.png; do
  grep -qx "$file" "$E2E_WORK/files.list" && [ -e "$file" ] || fail "the package did not install $file"
done
# The menu entry: valid, and what it starts is on the PATH.
desktop-file-validate "/usr/share/applications/$ID.desktop" || fail "the installed menu entry does not validate"
exec_line=$(grep -m1 '^Exec=' "/usr/share/applications/$ID.desktop" | cut -d= -f2 | cut -d' ' -f1)
# A player's session has /usr/games on its PATH (Debian's login.defs and
# profile give it every user but root).
export PATH="$PATH:/usr/games"
[ "$(command -v "$exec_line")" = "/usr/games/$exec_line" ] || fail "the menu entry starts $exec_line, not in /usr/games"

# The screen is read with the installed fonts (lib.sh reads them from the
# game folder's MEDIA).
mkdir -p "$GAME_COPY"
ln -s /usr/share/mirkholme/MEDIA "$GAME_COPY/MEDIA"
start_desktop
start_program "$exec_line"
wait_for 20 eval 'shot && on_title' || fail "the installed package's game shows no title menu"
keep_shot deb_title.png
leave_game
[ -d "$XDG_DATA_HOME/mirkholme/SAVE" ] || fail "the game made no data folder in the home"
echo "deb_e2e: installed, the menu entry's program shows its title and ends with Esc"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq mirkholme >"$E2E_WORK/remove.log" 2>&1 ||
  fail "apt-get remove failed: $(cat "$E2E_WORK/remove.log")"
left=()
while read -r path; do
  # Folders the package shares with others stay; its own go with it.
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    case "$path" in /usr/share/mirkholme*) [ -e "$path" ] && left+=("$path") ;; esac
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <"$E2E_WORK/files.list"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left: ${left[*]}"
dpkg-query -W -f='${Status}' mirkholme 2>/dev/null | grep -q -e "ok installed" -e "config-files" &&
  fail "the package is still installed: $(dpkg-query -W -f='${Status}' mirkholme)"
echo "deb_e2e: removed; none of its $(grep -c '' "$E2E_WORK/files.list") paths is left"
