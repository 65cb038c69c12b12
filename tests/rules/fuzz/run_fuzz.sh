#!/usr/bin/env bash
# Builds libFuzzer targets with clang into the build tree and runs each for a
# while: the character file, the recording reader, the map tool's arguments,
# the settings file.
# Exits 77 (skipped) without clang++.
# Usage: run_fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS] [TARGET...]
#   TARGET: character_file, recording, map_args, settings (default: all, one after the other)
#   e.g. run_fuzz.sh . build/fuzz 600 recording    # ten minutes of recordings
set -euo pipefail
src=$1
out=$2
seconds=${3:-15}
shift $(($# < 3 ? $# : 3))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(character_file recording map_args settings)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped"
  exit 77
fi
# Built without CMake: version.h, which CMake writes from project(), has a
# stand-in version here. The four fuzz tests run side by side on this
# folder, so it is put in place whole (a rename): a compile reading it
# never finds it cut by another test writing it.
mkdir -p "$out/generated"
echo '#define MIRK_VERSION "fuzz"' >"$out/generated/version.h.$$"
mv -f "$out/generated/version.h.$$" "$out/generated/version.h"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -ffp-contract=off
       -Wall -Wextra -Werror -I "$src/src" -I "$out/generated")

for target in "${targets[@]}"; do
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  case $target in
    character_file)
      clang++ "${flags[@]}" "$src/tests/rules/fuzz/character_file_fuzz.cpp" \
        "$src/src/rules/character_file.cpp" "$src/src/rules/character.cpp" \
        "$src/src/files/files.cpp" "$src/src/platform/posix/files_posix.cpp" -o "$out/$target"
      # One well-formed file to start from: name "AB", then 57 zero fields.
      printf '\x02\x00\x00\x00AB' > "$corpus/seed_ab"
      head -c 228 /dev/zero >> "$corpus/seed_ab"
      maxlen=512
      ;;
    recording)
      clang++ "${flags[@]}" "$src/tests/rules/fuzz/recording_fuzz.cpp" "$src/src/replay/recording.cpp" \
        "$src/src/flow/settings.cpp" "$src/src/shell/key_bindings.cpp" "$src/src/shell/answers.cpp" \
        "$src/src/files/files.cpp" "$src/src/platform/posix/files_posix.cpp" -o "$out/$target"
      # A golden session, read whole and cut short, in small chunks; the
      # settings and pause ends of the newer format.
      { printf '\x03'; cat "$src/tests/replay/golden/newcomer.mrec"; } > "$corpus/seed_newcomer"
      { printf '\x85'; head -c 900 "$src/tests/replay/golden/newcomer.mrec"; } > "$corpus/seed_cut"
      printf '\x07MREC 2 1.07 x\nseed 1\nstart 0\nset patient = true\nset skip_pauses = on\nF 25\nE 1 4 4\nK 0 83\n' \
        > "$corpus/seed_settings"
      # Cut short after a pause a key ended: its E entry is taken.
      printf '\xf3MREC 2 1.07 x\nseed 1\nstart 0\nset patient = true\nF 25\nE 1 4 4\nF 25\nK' \
        > "$corpus/seed_cut_pause"
      maxlen=8192
      ;;
    map_args)
      clang++ "${flags[@]}" -I "$src/tools" -I "$src/tools/map" "$src/tests/rules/fuzz/map_args_fuzz.cpp" \
        "$src/tools/map/level_map.cpp" "$src/tools/map/legend_font.cpp" "$src/tools/png/png_writer.cpp" \
        "$src/src/view/level_picture.cpp" \
        "$src/src/rules/dungeon.cpp" -lz -o "$out/$target"
      printf 'words\0001\00024\00013\00026\00014' > "$corpus/seed_words"
      printf 'png\0003\000level.png' > "$corpus/seed_png"
      printf -- '--help' > "$corpus/seed_help"
      printf -- '--version' > "$corpus/seed_version"
      maxlen=128
      ;;
    settings)
      clang++ "${flags[@]}" "$src/tests/rules/fuzz/settings_fuzz.cpp" "$src/src/flow/settings.cpp" \
        "$src/src/shell/key_bindings.cpp" "$src/src/shell/answers.cpp" \
        "$src/src/files/files.cpp" "$src/src/platform/posix/files_posix.cpp" -o "$out/$target"
      # The file the game writes, and a few damaged and unknown lines.
      printf 'start = windowed\nscaling = fill\nmusic_volume = 40\nmute = yes\npatient = on\n' > "$corpus/seed_good"
      printf 'music_volume = 400\nsound_volume=-1\n# note\nwhat = ever\n=\n\r\n' > "$corpus/seed_bad"
      printf 'mute = no\n[keys]\nnorth = I, Up\nstay = W\nmore = =, Keypad+\nyes = alt+j\n[x]\nsouth = Q\n' > "$corpus/seed_keys"
      maxlen=2048
      ;;
    *)
      echo "run_fuzz.sh: no target '$target'"
      exit 2
      ;;
  esac
  echo "== $target for ${seconds}s"
  (cd "$out" && "./$target" -max_total_time="$seconds" -max_len="$maxlen" -print_final_stats=1 "corpus/$target")
done
