#!/usr/bin/env bash
# The Debian package, built by CPack from the build folder, tested without
# touching the machine's own installation: unpacked with dpkg-deb into a
# scratch root, its list of files, its control scripts and its Depends
# checked, its menu entry validated, and the unpacked game started from the
# home folder up to its title menu. Then, only where no mirkholme package is
# installed on this machine (and as root, with apt-get), it is installed
# with apt-get as a player installs it and removed again: no file of it is
# left behind. Where one is installed, that part is skipped with a line
# saying so: the player's own game is never replaced or removed.
#
#   deb_e2e.sh GAME_DIR OUT_DIR   (GAME_DIR is the build's game folder)
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"

need_tools cpack dpkg-deb dpkg-shlibdeps Xvfb xdotool xwd convert openbox wmctrl desktop-file-validate
BUILD_DIR=$(cd "$GAME_DIR/.." && pwd)
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || fail "no CPack configuration in $BUILD_DIR"
ID=org.mirkholme.mirkholme
# What the package installs, as paths on the installed machine.
FILES=(/usr/games/mirkholme /usr/games/mirkholme-windowed /usr/games/mirkholme-replay /usr/games/mirkholme-map
       "/usr/share/applications/$ID.desktop" "/usr/share/metainfo/$ID.metainfo.xml"
       "/usr/share/icons/hicolor/256x256/apps/$ID.png" /usr/share/man/man6/mirkholme.6.gz
       /usr/share/mirkholme/MEDIA/FONTS/plain.png)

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
[ "$(dpkg-deb -f "$DEB" Package)" = mirkholme ] || fail "the package is called $(dpkg-deb -f "$DEB" Package)"
echo "deb_e2e: $(basename "$DEB"), $(stat -c %s "$DEB") bytes; Depends: $depends"

# --- The package in a scratch root ---
ROOT="$E2E_WORK/root"
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb cannot unpack the package"
dpkg-deb -e "$DEB" "$E2E_WORK/control" || fail "dpkg-deb cannot unpack the package's control part"
# The list as dpkg would record it: every file is in the archive, and the
# archive holds nothing outside /usr.
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep . >"$E2E_WORK/files.list"
for file in "${FILES[@]}"; do
  grep -qx "$file" "$E2E_WORK/files.list" && [ -e "$ROOT$file" ] || fail "the package does not hold $file"
done
outside=$(grep -v -e '^/usr$' -e '^/usr/' "$E2E_WORK/files.list")
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
# Control scripts, where there are any, are sound shell.
for script in preinst postinst prerm postrm; do
  [ -f "$E2E_WORK/control/$script" ] || continue
  sh -n "$E2E_WORK/control/$script" || fail "the package's $script is not sound shell"
done
[ -s "$E2E_WORK/control/md5sums" ] && (cd "$ROOT" && md5sum --quiet -c "$E2E_WORK/control/md5sums") >/dev/null ||
  fail "the unpacked files do not match the package's md5sums"
# The menu entry: valid, and what it starts is a program of the package.
desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" || fail "the package's menu entry does not validate"
exec_line=$(grep -m1 '^Exec=' "$ROOT/usr/share/applications/$ID.desktop" | cut -d= -f2 | cut -d' ' -f1)
[ -x "$ROOT/usr/games/$exec_line" ] || fail "the menu entry starts $exec_line, which the package does not hold in /usr/games"
echo "deb_e2e: unpacked into a scratch root: $(grep -c '' "$E2E_WORK/files.list") paths, control scripts and menu entry sound"

# The unpacked game finds its MEDIA from its own place, as installed; the
# screen is read with those fonts (lib.sh reads them from the game folder).
mkdir -p "$GAME_COPY"
ln -s "$ROOT/usr/share/mirkholme/MEDIA" "$GAME_COPY/MEDIA"
start_desktop
start_program "$ROOT/usr/games/$exec_line"
wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "the package's game shows no title menu"
keep_shot deb_title.png
grep -q 'media file' "$E2E_WORK/game.err" && fail "the package's game misses media: $(cat "$E2E_WORK/game.err")"
leave_game
[ -d "$XDG_DATA_HOME/mirkholme/SAVE" ] || fail "the game made no data folder in the home"
echo "deb_e2e: the package's menu program shows its title and ends with Esc"

# --- Installed as a player installs it, where that harms nothing ---
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "deb_e2e: apt-get install skipped: installing a package needs root and apt-get"
  exit 0
fi
# One test run at a time installs (another build's run of this test would
# otherwise find the package it installed, or lose it to its removal), and
# apt's own locks are waited for (mirk_apt), not failed on.
. "$E2E_DIR/../../scripts/deps.sh"
exec 9>/run/lock/mirkholme-deb-e2e.lock && flock 9 || fail "cannot take /run/lock/mirkholme-deb-e2e.lock"
if dpkg-query -W -f='${Status}' mirkholme 2>/dev/null | grep -q -e "ok installed" -e "config-files"; then
  echo "deb_e2e: apt-get install skipped: mirkholme $(dpkg-query -W -f='${Version}' mirkholme) is installed" \
       "on this machine, and this test never replaces or removes it (the package was checked unpacked above)"
  exit 0
fi

# Whatever happens from here, the machine is left without the package.
remove_package() { mirk_apt remove -y -qq mirkholme >/dev/null 2>&1 || true; }
trap 'remove_package; e2e_cleanup' EXIT

mirk_apt install -y -qq --no-install-recommends "$DEB" >"$E2E_WORK/apt.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$E2E_WORK/apt.log")"
dpkg -L mirkholme >"$E2E_WORK/installed.list" || fail "dpkg knows no files of mirkholme"
for file in "${FILES[@]}"; do
  grep -qx "$file" "$E2E_WORK/installed.list" && [ -e "$file" ] || fail "the package did not install $file"
done
# A player's session has /usr/games on its PATH (Debian's login.defs and
# profile give it every user but root).
export PATH="$PATH:/usr/games"
[ "$(command -v "$exec_line")" = "/usr/games/$exec_line" ] || fail "the menu entry starts $exec_line, not in /usr/games"
echo "deb_e2e: installed with apt-get"

mirk_apt remove -y -qq mirkholme >"$E2E_WORK/remove.log" 2>&1 ||
  fail "apt-get remove failed: $(cat "$E2E_WORK/remove.log")"
left=()
while read -r path; do
  # Folders the package shares with others stay; its own go with it.
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    case "$path" in /usr/share/mirkholme*) [ -e "$path" ] && left+=("$path") ;; esac
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <"$E2E_WORK/installed.list"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left: ${left[*]}"
dpkg-query -W -f='${Status}' mirkholme 2>/dev/null | grep -q -e "ok installed" -e "config-files" &&
  fail "the package is still installed: $(dpkg-query -W -f='${Status}' mirkholme)"
echo "deb_e2e: removed; none of its $(grep -c '' "$E2E_WORK/installed.list") paths is left"
