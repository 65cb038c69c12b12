// The display kit's fills and copies, each held against memset or memcpy of
// the same bytes at the same places: black fills of the view and the whole
// screen, opaque copies of a whole picture and of a view-sized one, keyed
// copies of a view-sized picture with holes and of a sprite, and a line of
// text (forty keyed glyph copies); each keyed-row routine this processor
// runs on its own, on the view and the sprite; and the sharp filling of a
// frame at the full-screen sizes of 1920x1080 and 1366x768, against memcpy of
// the filled picture's bytes (what a host copies to the screen anyway).

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/floor.h"
#include "shell/display_kit.h"
#include "shell/keyed_rows.h"
#include "shell/presentation.h"

namespace {

constexpr CRect kView{0, 0, 352, 304};

// The bytes of `rect` on a 640-pixel-wide screen, row by row, by `rowOp`
// (offset in pixels, length in bytes, row number); rows that run the whole
// width are one run, as the fastest plain code would take them.
template <class RowOp>
void ForRows(const CRect& rect, RowOp&& rowOp) {
  const size_t rowBytes = size_t(rect.right - rect.left) * sizeof(uint32_t);
  if (rect.left == 0 && rect.right == LOGICAL_WIDTH) {
    rowOp(size_t(rect.top) * LOGICAL_WIDTH, rowBytes * size_t(rect.bottom - rect.top), size_t(0));
    return;
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    rowOp(size_t(y) * LOGICAL_WIDTH + size_t(rect.left), rowBytes, size_t(y - rect.top));
  }
}

// A picture of w x h with every third pixel of each row the key (magenta).
CSurface Holed(int w, int h) {
  CSurface s;
  s.CreateSurface(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, (x + y) % 3 == 0 ? 0xFF00FF : 0x102030u + uint32_t(x * 7 + y));
  s.SetColorKey(0xFF00FF);
  return s;
}

struct Case {
  const char* name;
  CRect target;   // where on the screen the bytes go
  bool fill;      // a black fill, else a copy of `source`
  int sourceW, sourceH;
  uint32_t flags;
};

const Case kCases[] = {
    {"FillView", kView, true, 0, 0, 0},
    {"FillScreen", {0, 0, 640, 480}, true, 0, 0, 0},
    {"CopyScreenPicture", {0, 0, 640, 480}, false, 640, 480, BLT_OPAQUE},
    {"CopyViewPicture", kView, false, 352, 304, BLT_OPAQUE},
    {"CopyKeyedView", kView, false, 352, 304, BLT_KEYED},
    {"CopyKeyedSprite", {163, 134, 211, 182}, false, 48, 48, BLT_KEYED},
};

void Run(benchmark::State& state, const Case& c) {
  CSurface screen;
  screen.CreateSurface(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  CSurface source = c.fill ? CSurface() : Holed(c.sourceW, c.sourceH);
  const std::function<void()> op = [&] {
    if (c.fill) {
      screen.FillRect(&c.target, 0);
    } else {
      screen.BltFast(c.target.left, c.target.top, source, nullptr, c.flags);
    }
    benchmark::ClobberMemory();
  };
  uint32_t* to = screen.Pixels();
  const uint8_t* from = c.fill ? nullptr : reinterpret_cast<const uint8_t*>(source.Pixels());
  const size_t rowBytes = size_t(c.target.right - c.target.left) * sizeof(uint32_t);
  const std::function<void()> floor = [&] {
    benchmark::DoNotOptimize(to);
    if (c.fill) {
      ForRows(c.target, [&](size_t offset, size_t bytes, size_t) { std::memset(to + offset, 0, bytes); });
    } else {
      ForRows(c.target, [&](size_t offset, size_t bytes, size_t row) {
        std::memcpy(to + offset, from + row * rowBytes, bytes);
      });
    }
    benchmark::ClobberMemory();
  };
  for (auto _ : state) op();
  bench::ReportAgainst(state, c.fill ? "memset" : "memcpy", op, floor);
  const double bytes = double(c.target.bottom - c.target.top) * double(rowBytes);
  state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
}

const bool kRegistered = [] {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_") + c.name).c_str(), [&c](benchmark::State& s) { Run(s, c); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// One keyed-row routine, called as BltFast calls the one it picked, on the
// view-sized picture or the sprite, against memcpy of the same rows.
void RunRoutine(benchmark::State& state, const KeyedRowsChoice& choice, const Case& c) {
  CSurface screen;
  screen.CreateSurface(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  const CSurface source = Holed(c.sourceW, c.sourceH);
  uint32_t* to = screen.Pixels() + size_t(c.target.top) * LOGICAL_WIDTH + size_t(c.target.left);
  const uint32_t* from = source.Pixels();
  const auto op = [&] {
    choice.rows(to, LOGICAL_WIDTH, from, size_t(c.sourceW), c.sourceW, c.sourceH, source.GetColorKey());
    benchmark::ClobberMemory();
  };
  const auto floor = [&] {
    benchmark::DoNotOptimize(to);
    for (int row = 0; row < c.sourceH; ++row)
      std::memcpy(to + size_t(row) * LOGICAL_WIDTH, from + size_t(row) * size_t(c.sourceW), size_t(c.sourceW) * 4);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) op();
  bench::ReportAgainst(state, "memcpy", op, floor);
}

const bool kRoutinesRegistered = [] {
  for (const KeyedRowsChoice& choice : KeyedRowsChoices()) {
    for (const Case& c : kCases) {
      if (c.fill || c.flags != BLT_KEYED) continue;
      const std::string name = std::string("BM_KeyedRows_") + choice.name + "_" + (c.name + 9);
      benchmark::RegisterBenchmark(name.c_str(), [choice, &c](benchmark::State& s) { RunRoutine(s, choice, c); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

// A message line of 40 characters in a font with holes, against copying the
// same 40 glyphs of 16x16 with memcpy row by row.
void BM_TextLine(benchmark::State& state) {
  CBitmapFont font;
  static_cast<CSurface&>(font) = Holed(256, 96);
  font.CreateFont();
  CSurface screen;
  screen.CreateSurface(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  const char* line = "YOU HAVE ENCOUNTERED A LVL 3 SKELETON!!!";
  const auto op = [&] {
    screen.DrawText(0, 320, line, font);
    benchmark::ClobberMemory();
  };
  uint32_t* to = screen.Pixels();
  const uint32_t* from = font.Pixels();
  const auto floor = [&] {
    benchmark::DoNotOptimize(to);
    for (int c = 0; c < 40; ++c) {
      CRect glyph;
      CBitmapFont::GlyphRect(line[c], glyph);
      for (int row = 0; row < FONT_CELL; ++row) {
        std::memcpy(to + size_t(320 + row) * LOGICAL_WIDTH + size_t(16 * c),
                    from + size_t(glyph.top + row) * 256 + size_t(glyph.left), FONT_CELL * sizeof(uint32_t));
      }
    }
    benchmark::ClobberMemory();
  };
  for (auto _ : state) op();
  bench::ReportAgainst(state, "memcpy", op, floor);
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

void BM_SharpFill(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const CSurface frame = Holed(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  std::vector<uint32_t> shown(size_t(w) * size_t(h)), copy(shown.size());
  CSharpFill fill;
  const auto op = [&] {
    fill.Scale(frame.Pixels(), LOGICAL_WIDTH, w, h, shown.data(), size_t(w));
    benchmark::ClobberMemory();
  };
  const auto floor = [&] {
    benchmark::DoNotOptimize(copy.data());
    std::memcpy(copy.data(), shown.data(), shown.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  };
  for (auto _ : state) op();
  bench::ReportAgainst(state, "memcpy", op, floor);
}
BENCHMARK(BM_SharpFill)->Args({1440, 1080})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
