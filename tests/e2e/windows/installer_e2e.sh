#!/usr/bin/env bash
# The Windows installer as a player meets it, under Wine on a private X
# server: installed silently (/S) for the player alone, into
# %LOCALAPPDATA%\Programs\Mirkholme with stripped programs; a Start-menu
# shortcut with the game's icon, whose target, started as a click starts it,
# shows the title; an "Apps and features" entry; and its uninstaller, run
# as that entry runs it, takes the programs, the shortcut and the entry
# away and leaves the player's %APPDATA%\Mirkholme (characters, recordings,
# settings) as it was.
#
#   installer_e2e.sh SETUP_EXE VERSION OUT_DIR
set -uo pipefail
SETUP=${1:?the installer}
VERSION=${2:?the version}
OUT_DIR=${3:?folder for the screenshots}
mkdir -p "$OUT_DIR"
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib.sh"
. "$HERE/../player.sh"

need_tools Xvfb xdotool xwd convert openbox wmctrl wine python3 x86_64-w64-mingw32-objdump
[ -f "$SETUP" ] || fail "no installer $SETUP (cmake --build BUILD --target windows-installer)"

start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX"
wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 || fail "Wine did not start: $(cat "$E2E_WORK/wineboot.log")"
USER_DIR=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData 2>/dev/null | grep -v /Public/ | head -n1)
[ -n "$USER_DIR" ] || fail "the Wine prefix has no user folder"
WIN_USER=$(basename "$(dirname "$USER_DIR")")
INSTALL="$USER_DIR/Local/Programs/Mirkholme"
WIN_INSTALL="C:\\users\\$WIN_USER\\AppData\\Local\\Programs\\Mirkholme"
LNK="$USER_DIR/Roaming/Microsoft/Windows/Start Menu/Programs/Mirkholme.lnk"
DATA="$USER_DIR/Roaming/Mirkholme"
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirkholme'

# The silent install, as the player (no administrator is asked for).
wine "$SETUP" /S >"$E2E_WORK/setup.log" 2>&1 || fail "the silent install failed: $(cat "$E2E_WORK/setup.log")"
for file in mirkholme.exe mirkholme-windowed.exe mirkholme-replay.exe mirkholme-map.exe README.txt LICENSE.txt \
  uninstall.exe MEDIA/FONTS/plain.png MEDIA/MUSIC/sound.wav; do
  [ -f "$INSTALL/$file" ] || fail "the installer did not put $file into $INSTALL"
done
for program in mirkholme mirkholme-windowed mirkholme-replay mirkholme-map; do
  x86_64-w64-mingw32-objdump -h "$INSTALL/$program.exe" | grep -q '\.debug' && fail "$program.exe is not stripped"
done
echo "installer_e2e: installed silently into $WIN_INSTALL, the programs stripped"

# The entry "Apps and features" lists, with what it needs to uninstall.
entry() { wine reg query "$KEY" 2>/dev/null | tr -d '\r'; }
has_entry() { wine reg query "$KEY" >/dev/null 2>&1; }
has_entry || fail "no entry $KEY"
entry >"$E2E_WORK/entry"
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' "$E2E_WORK/entry"; }
while IFS='|' read -r name expected; do
  [ "$(value "$name")" = "$expected" ] || fail "the entry's $name is '$(value "$name")', not '$expected'"
done <<EOF2
DisplayName|Mirkholme
DisplayVersion|$VERSION
Publisher|The Mirkholme developers
InstallLocation|$WIN_INSTALL
UninstallString|"$WIN_INSTALL\\uninstall.exe"
QuietUninstallString|"$WIN_INSTALL\\uninstall.exe" /S
DisplayIcon|$WIN_INSTALL\\mirkholme-windowed.exe,0
NoModify|0x1
NoRepair|0x1
EOF2
[ $(( $(value EstimatedSize) )) -gt 5000 ] || fail "the entry's EstimatedSize is $(value EstimatedSize)"
echo "installer_e2e: the entry: $(value DisplayName) $(value DisplayVersion), $(( $(value EstimatedSize) )) KB"

# The shortcut: its target and its icon, read off the .lnk file.
[ -f "$LNK" ] || fail "no Start-menu shortcut $LNK"
python3 - "$LNK" >"$E2E_WORK/lnk" <<'EOF2' || fail "the shortcut cannot be read"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"\x4c\x00\x00\x00", "no shell link"
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x01:  # an ID list
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # link info: the local base path
    size, _, _, _, base = struct.unpack_from("<5I", data, at)
    target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
    at += size
strings = {}
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if flags & 0x80 else 1
        text = data[at + 2:at + 2 + count * width].decode("utf-16-le" if width == 2 else "latin-1")
        strings[name] = text.rstrip("\0")
        at += 2 + count * width
print("target=" + target)
print("icon=" + strings.get("icon", ""))
print("workdir=" + strings.get("workdir", ""))
EOF2
lnk() { sed -n "s/^$1=//p" "$E2E_WORK/lnk"; }
[ "$(lnk target)" = "$WIN_INSTALL\\mirkholme-windowed.exe" ] || fail "the shortcut starts '$(lnk target)'"
[ "$(lnk icon)" = "$WIN_INSTALL\\mirkholme-windowed.exe" ] || fail "the shortcut's icon is '$(lnk icon)'"
echo "installer_e2e: the Start-menu shortcut starts $(lnk target), with its icon"

# The shortcut's target, started in the shortcut's working folder as a
# click on it starts it.
mkdir -p "$GAME_COPY"
ln -s "$INSTALL/MEDIA" "$GAME_COPY/MEDIA"  # the screen is read with the installed fonts
WORKDIR=$(winepath -u "$(lnk workdir)" 2>/dev/null)
[ -d "$WORKDIR" ] || fail "the shortcut's working folder '$(lnk workdir)' is not there"
(cd "$WORKDIR" && exec wine "$(lnk target)") >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
GAME=$!
E2E_PIDS+=($GAME)
await_window "the shortcut"
wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "the shortcut's game shows no title"
keep_shot installer_title.png
leave_game
[ -f "$DATA/settings.ini" ] || fail "the game made no settings.ini in %APPDATA%\\Mirkholme"
ls "$DATA/SAVE/RECORDINGS/"*.mrec >/dev/null 2>&1 || fail "the run left no recording in %APPDATA%\\Mirkholme"
echo "installer_e2e: the shortcut's game shows its title and ends with Esc; its data in %APPDATA%\\Mirkholme"

# A character of the player's, then the uninstall as "Apps and features"
# runs it (NSIS's uninstaller goes on from a copy of itself and returns at
# once: what it leaves is waited for).
SAVE_DIR="$DATA/SAVE" store_hero HERO 25 13 1 "12 13 14 15 16 17 20 20 3 3 100 50 0 1" "1 1 1"
(cd "$DATA" && find . -type f -exec sha256sum {} + | sort -k2) >"$E2E_WORK/data.before"
wine "$INSTALL/uninstall.exe" /S >"$E2E_WORK/uninstall.log" 2>&1 || fail "the uninstaller failed"
wait_for "$E2E_START_SECONDS" eval '[ ! -e "$INSTALL" ] && [ ! -e "$LNK" ] && ! has_entry' ||
  fail "the uninstall left: $(ls -R "$INSTALL" 2>/dev/null | head -5) $([ -e "$LNK" ] && echo "$LNK")" \
    "$(has_entry && echo "the entry in \"Apps and features\"")"
(cd "$DATA" && find . -type f -exec sha256sum {} + | sort -k2) >"$E2E_WORK/data.after"
cmp -s "$E2E_WORK/data.before" "$E2E_WORK/data.after" ||
  fail "the uninstall changed %APPDATA%\\Mirkholme: $(diff "$E2E_WORK/data.before" "$E2E_WORK/data.after")"
echo "installer_e2e: uninstalled: the programs, the shortcut and the entry are gone;" \
  "%APPDATA%\\Mirkholme keeps its $(grep -c '' "$E2E_WORK/data.after") files (HERO.svg among them)"
