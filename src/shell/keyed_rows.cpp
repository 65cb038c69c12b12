// Keyed rows: the plain routine works blocks the compiler turns into vector
// code of the build's own processor level; on x86-64 processors with AVX2 or
// AVX-512, masked stores write the pixels that are not the key without
// reading the target first, which is what a plain copy costs.
#include "shell/keyed_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define KEYED_ROWS_X86 1
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t RGB_MASK = 0x00FFFFFF;

// A block of a fixed number of pixels, so that the compiler makes vector code
// of it at the usual optimisation level.
constexpr int64_t BLOCK = 8;

void CopyKeyedBlock(uint32_t* __restrict out, const uint32_t* __restrict in, uint32_t key) {
  for (int64_t k = 0; k < BLOCK; ++k) {
    const uint32_t p = in[k];
    out[k] = (p & RGB_MASK) != key ? p : out[k];
  }
}

void PlainRows(uint32_t* out, size_t outStride, const uint32_t* in, size_t inStride, int64_t w, int64_t h,
               uint32_t key) {
  for (int64_t row = 0; row < h; ++row) {
    uint32_t* to = out + size_t(row) * outStride;
    const uint32_t* from = in + size_t(row) * inStride;
    int64_t col = 0;
    for (; col + BLOCK <= w; col += BLOCK) CopyKeyedBlock(to + col, from + col, key);
    for (; col < w; ++col) {
      const uint32_t p = from[col];
      if ((p & RGB_MASK) != key) to[col] = p;
    }
  }
}

#ifdef KEYED_ROWS_X86

// Eight pixels a store; the last few of a row one by one.
__attribute__((target("avx2"))) void Avx2Rows(uint32_t* out, size_t outStride, const uint32_t* in, size_t inStride,
                                              int64_t w, int64_t h, uint32_t key) {
  const __m256i keys = _mm256_set1_epi32(int(key));
  const __m256i rgb = _mm256_set1_epi32(int(RGB_MASK));
  const __m256i ones = _mm256_set1_epi32(-1);
  for (int64_t row = 0; row < h; ++row) {
    uint32_t* to = out + size_t(row) * outStride;
    const uint32_t* from = in + size_t(row) * inStride;
    int64_t col = 0;
    for (; col + 8 <= w; col += 8) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + col));
      const __m256i isKey = _mm256_cmpeq_epi32(_mm256_and_si256(p, rgb), keys);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(to + col), _mm256_xor_si256(isKey, ones), p);
    }
    for (; col < w; ++col) {
      const uint32_t p = from[col];
      if ((p & RGB_MASK) != key) to[col] = p;
    }
  }
}

// Sixteen pixels a store, and the rest of a row in one masked store.
__attribute__((target("avx512f"))) void Avx512Rows(uint32_t* out, size_t outStride, const uint32_t* in,
                                                   size_t inStride, int64_t w, int64_t h, uint32_t key) {
  const __m512i keys = _mm512_set1_epi32(int(key));
  const __m512i rgb = _mm512_set1_epi32(int(RGB_MASK));
  const __mmask16 tail = __mmask16((1u << (w & 15)) - 1);
  for (int64_t row = 0; row < h; ++row) {
    uint32_t* to = out + size_t(row) * outStride;
    const uint32_t* from = in + size_t(row) * inStride;
    int64_t col = 0;
    for (; col + 16 <= w; col += 16) {
      const __m512i p = _mm512_loadu_si512(from + col);
      _mm512_mask_storeu_epi32(to + col, _mm512_cmpneq_epi32_mask(_mm512_and_si512(p, rgb), keys), p);
    }
    if (tail != 0) {
      // Masked loads and stores touch no pixel outside the mask.
      const __m512i p = _mm512_maskz_loadu_epi32(tail, from + col);
      _mm512_mask_storeu_epi32(to + col, _mm512_mask_cmpneq_epi32_mask(tail, _mm512_and_si512(p, rgb), keys), p);
    }
  }
}

#endif

KeyedRowsRoutine Fastest() {
#ifdef KEYED_ROWS_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return Avx512Rows;
  if (__builtin_cpu_supports("avx2")) return Avx2Rows;
#endif
  return PlainRows;
}

}  // namespace

KeyedRowsRoutine KeyedRows() {
  static const KeyedRowsRoutine fastest = Fastest();
  return fastest;
}

std::vector<KeyedRowsChoice> KeyedRowsChoices() {
  std::vector<KeyedRowsChoice> choices{{"plain", PlainRows}};
#ifdef KEYED_ROWS_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) choices.push_back({"avx2", Avx2Rows});
  if (__builtin_cpu_supports("avx512f")) choices.push_back({"avx512", Avx512Rows});
#endif
  return choices;
}
