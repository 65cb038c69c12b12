#!/usr/bin/env bash
# Builds the character-file fuzz target with clang's libFuzzer into the build
# tree and runs it for a short time. Exits 77 (skipped) without clang++.
# Usage: run_fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS]
set -euo pipefail
src=$1
out=$2
seconds=${3:-15}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped"
  exit 77
fi
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Wall -Wextra -Werror -I "$src/src" \
  "$src/tests/rules/fuzz/character_file_fuzz.cpp" \
  "$src/src/rules/character_file.cpp" "$src/src/rules/character.cpp" \
  "$src/src/files/files.cpp" "$src/src/files/files_posix.cpp" \
  -o "$out/character_file_fuzz"
# One well-formed file to start from: name "AB", then 57 zero fields.
printf '\x02\x00\x00\x00AB' > "$out/corpus/seed_ab"
head -c 228 /dev/zero >> "$out/corpus/seed_ab"
cd "$out"
./character_file_fuzz -max_total_time="$seconds" -max_len=512 -print_final_stats=1 corpus
