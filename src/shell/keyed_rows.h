#pragma once
// The keyed copy's inner loop, the one place the display kit spends its time
// on sprites and text: each pixel of `in` that is not the key colour goes over
// `out`. Several routines, one per kind of processor, give the same pixels;
// the kit uses the fastest this processor runs.

#include <cstddef>
#include <cstdint>
#include <vector>

// `h` rows of `w` pixels; each row starts `inStride` and `outStride` pixels
// after the one before. Source and target never overlap. Only the low 24 bits
// of a pixel are compared with `key`.
using KeyedRowsRoutine = void (*)(uint32_t* out, size_t outStride, const uint32_t* in, size_t inStride, int64_t w,
                                  int64_t h, uint32_t key);

struct KeyedRowsChoice {
  const char* name;
  KeyedRowsRoutine rows;
};

// The routine the kit uses: the fastest of those below.
KeyedRowsRoutine KeyedRows();
// Every routine this processor runs, the plain one first (for tests and
// benchmarks: all of them must give the same pixels).
std::vector<KeyedRowsChoice> KeyedRowsChoices();
