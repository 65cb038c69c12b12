// memcmp for the page's program, 64 bytes a step in 128-bit lanes. The C
// library's goes 4 bytes at a time, and the frame thread compares each
// frame with the one shown before (CDisplay::Flip) 40 times a second: on a
// quiet screen, where nothing changes, that comparison was most of what
// the page's frame thread cost (140 us a frame against 23 us here, a
// memcpy of the frame being 21 us). Built without the compiler's own idea
// of memcmp, so the loops stay loops.
#include <wasm_simd128.h>

#include <cstddef>

extern "C" int memcmp(const void* left, const void* right, size_t n) {
  auto l = static_cast<const unsigned char*>(left);
  auto r = static_cast<const unsigned char*>(right);
  while (n >= 64) {
    const v128_t a = wasm_v128_or(wasm_v128_xor(wasm_v128_load(l), wasm_v128_load(r)),
                                  wasm_v128_xor(wasm_v128_load(l + 16), wasm_v128_load(r + 16)));
    const v128_t b = wasm_v128_or(wasm_v128_xor(wasm_v128_load(l + 32), wasm_v128_load(r + 32)),
                                  wasm_v128_xor(wasm_v128_load(l + 48), wasm_v128_load(r + 48)));
    if (wasm_v128_any_true(wasm_v128_or(a, b))) break;  // the byte is found below
    l += 64;
    r += 64;
    n -= 64;
  }
  for (; n > 0; --n, ++l, ++r) {
    if (*l != *r) return int(*l) - int(*r);
  }
  return 0;
}
