#!/usr/bin/env bash
# The page's memcmp beside the C library's, each beside a memcpy of the
# same frame measured in the same run (page_memcmp.c), as WebAssembly under
# Node, built as the page is built (-O2, SIMD, bulk memory). Node runs
# without its own fetch, which takes no file path: the runtime would fetch
# the .wasm with it.
#
#   bench/page_memcmp.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
flags=(-O2 -msimd128 -mbulk-memory -sENVIRONMENT=node)
emcc "${flags[@]}" "$root/bench/page_memcmp.c" -o "$work/libc.js"
em++ "${flags[@]}" -c -fno-builtin "$root/src/platform/web/page_memcmp.cpp" -o "$work/page_memcmp.o"
emcc "${flags[@]}" "$root/bench/page_memcmp.c" "$work/page_memcmp.o" -o "$work/page.js"
echo "== the C library's memcmp"
node --no-experimental-fetch "$work/libc.js"
echo "== the page's memcmp"
node --no-experimental-fetch "$work/page.js"
