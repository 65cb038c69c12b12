/* memcmp of two equal frames (640x480, 32 bits a pixel), as the page's host
 * compares each frame with the last, beside a memcpy of the same bytes (the
 * floor), under Node. page_memcmp.sh builds it with the C library's memcmp
 * and with the page's own (src/platform/web/page_memcmp.cpp). */
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Called through pointers, so the compiler cannot fold the calls away. */
static int (*volatile compare)(const void*, const void*, size_t) = memcmp;
static void* (*volatile copy)(void*, const void*, size_t) = memcpy;

int main(void) {
  const size_t n = (size_t)640 * 480 * 4;
  const int calls = 200;
  unsigned char* a = malloc(n);
  unsigned char* b = malloc(n);
  if (!a || !b) return 1;
  for (size_t i = 0; i < n; ++i) a[i] = b[i] = (unsigned char)(i * 7);
  int differ = 0;
  for (int round = 1; round <= 5; ++round) {
    const double t0 = emscripten_get_now();
    for (int i = 0; i < calls; ++i) differ |= compare(a, b, n);
    const double t1 = emscripten_get_now();
    for (int i = 0; i < calls; ++i) copy(b, a, n);
    const double t2 = emscripten_get_now();
    printf("round %d: memcmp %.1f us a frame, memcpy (the floor) %.1f us, ratio %.2f\n", round,
           (t1 - t0) * 1000 / calls, (t2 - t1) * 1000 / calls, (t1 - t0) / (t2 - t1));
  }
  return differ != 0;
}
