# Sourced by scripts/play and scripts/test: installs the Debian packages the
# build and the tests need (quickly skipped when all are present) and builds.
MIRK_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libpng-dev libmp3lame-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
  xvfb xdotool openbox wmctrl x11-utils x11-apps imagemagick sox python3
  libmpg123-dev
  desktop-file-utils appstream dpkg-dev file groff-base lintian strace
)

# The Windows build (scripts/windows): the mingw-w64 cross compiler with
# its posix threads, zlib for it, Wine to run the Windows programs, and NSIS
# for the installer.
MIRK_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 python3 nsis
)

# The release (scripts/release): git for the source archive, diffoscope to
# show what differs between two builds.
MIRK_RELEASE_PACKAGES=(git diffoscope)

# mirk_apt ARGS...: apt-get ARGS (as root, with sudo where needed), waiting
# while another apt or dpkg holds one of its locks (the machine's own
# updates, another build installing) rather than failing. apt waits for
# dpkg's lock itself (DPkg::Lock::Timeout) but not for the lock of its
# lists (apt-get update) or of its downloads: a run refused one of those
# did nothing, so it is run again once the lock is free, for at most
# MIRK_APT_WAIT seconds in all (default 1800).
mirk_apt() {
  local sudo=() log status until=$((SECONDS + ${MIRK_APT_WAIT:-1800})) said=0
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  log=$(mktemp "${TMPDIR:-/tmp}/mirk-apt.XXXXXX")
  while :; do
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log"
    status=$?
    if [ $status -eq 0 ] || ! grep -q '^E: Could not get lock' "$log" || [ "$SECONDS" -ge "$until" ]; then
      cat "$log" >&2
      rm -f "$log"
      return $status
    fi
    if [ $said -eq 0 ]; then
      echo "apt-get $1: waiting for the lock: $(grep -m1 '^E: Could not get lock' "$log" | cut -c4-)" >&2
      said=1
    fi
    sleep 2
  done
}

mirk_install_deps() {  # mirk_install_deps [PACKAGE...] (default: MIRK_PACKAGES)
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${MIRK_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  mirk_apt update -qq && mirk_apt install -y -qq --no-install-recommends "${missing[@]}"
}

# MIRK_JOBS caps the parallel jobs (default: all processors).
mirk_jobs() { echo "${MIRK_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

mirk_build() {  # mirk_build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$MIRK_ROOT" -B "$dir" -G Ninja "$@" >/dev/null &&
    cmake --build "$dir" -j "$(mirk_jobs)"
}

# mirk_build_quietly DIR LOG TARGET...: configures DIR and builds only the
# targets named, its output kept in LOG and shown only when the build fails.
mirk_build_quietly() {
  local dir=$1 log=$2; shift 2
  mkdir -p "$dir"
  if cmake -S "$MIRK_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 &&
    cmake --build "$dir" -j "$(mirk_jobs)" --target "$@" >>"$log" 2>&1; then
    return 0
  fi
  cat "$log" >&2
  return 1
}
