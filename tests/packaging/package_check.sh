#!/usr/bin/env bash
# The Debian package as a distribution's packager checks it: made by CPack
# from the build folder, lintian says nothing about it (no error, no
# warning, no override); the programs are in /usr/games, each with its
# compressed manual page, which reads without a warning, and each answers
# --help and --version with status 0; the copyright file is in the
# machine-readable format; the changelog is there; the desktop entry and the
# AppStream metainfo pass their validators, the metainfo also in the form it
# takes once the project publishes at an address (with the screenshots).
# Nothing is installed on this machine: the package is unpacked in a
# scratch folder.
#
#   package_check.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
BUILD_DIR=${1:?build folder}
SOURCE_DIR=${2:?source folder}
VERSION=${3:?version}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirk-package-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "package_check: $*" >&2; exit 1; }
for tool in cpack lintian dpkg-deb appstreamcli desktop-file-validate groff; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/package") >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
DEB="$WORK/package/mirkholme_${VERSION}_amd64.deb"
[ -f "$DEB" ] || fail "cpack made no $(basename "$DEB"): $(ls "$WORK/package")"

# Lintian's whole output, less its notice that it runs as root (CI does).
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1
grep -vx 'running with root privileges is not recommended!' "$WORK/lintian.log" >"$WORK/lintian.said"
[ -s "$WORK/lintian.said" ] && fail "lintian says:"$'\n'"$(cat "$WORK/lintian.said")"
echo "package_check: lintian: nothing to say about $(basename "$DEB")"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb cannot unpack the package"
[ -e "$ROOT/usr/bin" ] && fail "the package has /usr/bin: $(ls "$ROOT/usr/bin")"
DOC="$ROOT/usr/share/doc/mirkholme"
head -n1 "$DOC/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$DOC/changelog.gz" | head -n1 | grep -q "^mirkholme ($VERSION) " || fail "the changelog does not begin with $VERSION"

export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
mkdir -p "$HOME"
programs=(mirkholme mirkholme-windowed mirkholme-replay mirkholme-map)
[ "$(ls "$ROOT/usr/games" | sort | tr '\n' ' ')" = "mirkholme mirkholme-map mirkholme-replay mirkholme-windowed " ] ||
  fail "/usr/games holds: $(ls "$ROOT/usr/games")"
for program in "${programs[@]}"; do
  page="$ROOT/usr/share/man/man6/$program.6.gz"
  [ -f "$page" ] || fail "no manual page for $program"
  # A page that only points at another (".so man6/mirkholme.6") is that one.
  target=$(zcat "$page" | sed -n '1s/^\.so //p')
  if [ -n "$target" ]; then
    [ -f "$ROOT/usr/share/man/$target.gz" ] || fail "the manual page of $program points at a missing $target"
  else
    zcat "$page" | groff -man -ww -z >"$WORK/man.log" 2>&1
    [ -s "$WORK/man.log" ] && fail "the manual page of $program has warnings: $(cat "$WORK/man.log")"
  fi
  for option in --help --version; do
    "$ROOT/usr/games/$program" "$option" >"$WORK/out" 2>"$WORK/err"
    status=$?
    [ $status -eq 0 ] || fail "$program $option: status $status: $(cat "$WORK/err")"
    [ -s "$WORK/out" ] || fail "$program $option says nothing"
    [ -s "$WORK/err" ] && fail "$program $option writes to standard error: $(cat "$WORK/err")"
  done
  grep -qx "mirkholme[a-z-]* $VERSION" "$WORK/out" || fail "$program --version says $(cat "$WORK/out")"
done
[ -z "$(ls -A "$HOME")" ] || fail "--help or --version wrote into the home folder: $(ls -A "$HOME")"
echo "package_check: ${programs[*]} in /usr/games, each with its manual page, --help and --version"

ID=org.mirkholme.mirkholme
desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" || fail "the desktop entry does not validate"
cmake -DOUT="$WORK/published.metainfo.xml" -DPUBLIC_URL=https://releases.example.org/mirkholme \
  -P "$SOURCE_DIR/packaging/metainfo.cmake" || fail "the metainfo with an address could not be written"
grep -q "<image type=\"source\" width=\"1280\" height=\"960\">https://releases.example.org/mirkholme/mirkholme-$VERSION-play.png</image>" \
  "$WORK/published.metainfo.xml" || fail "the metainfo with an address names no play screenshot"
grep -q '<screenshot' "$ROOT/usr/share/metainfo/$ID.metainfo.xml" &&
  fail "the package's metainfo names screenshots at no public address"
for metainfo in "$ROOT/usr/share/metainfo/$ID.metainfo.xml" "$WORK/published.metainfo.xml"; do
  appstreamcli validate --pedantic --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
    fail "$(basename "$metainfo") does not validate: $(cat "$WORK/appstream.log")"
done
grep -q "<release version=\"$VERSION\" date=" "$ROOT/usr/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo has no release entry for $VERSION"
echo "package_check: the desktop entry and the metainfo (as packaged, and with an address) validate"
