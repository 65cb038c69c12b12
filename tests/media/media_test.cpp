// Runs the media generator into a scratch folder and checks what the game will load.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds the game's media with the real generator program and measures the results: picture sizes
// and colours, sound lengths and loudness, and whether two runs agree byte for byte. MediaTree
// prepares one generated tree for its tests, which only read it; each loads a file into Pixels or
// Pcm through the loaders here and then works on plain arrays. Tests that need another run use
// Scratch, whose folder names carry the process id, so test programs running at the same time do
// not share them. DecodeMp3 relies on the fixture having started mpg123.
fs::path Scratch(const char* name) {
  return fs::temp_directory_path() / ("mirk_media_" + std::to_string(::getpid()) + "_" + name);
}

// Empties the output folder, then runs the generator through the shell with the sources and that
// folder as arguments. Whatever was in the folder is lost, so pass only a folder meant for this.
bool RunGenerator(const fs::path& out) {
  // Without this, a file left by an earlier run could hide that the generator no longer writes it.
  fs::remove_all(out);
  fs::create_directories(out);
  // Each path is put in double quotes so that one containing spaces stays a single argument.
  const std::string cmd = std::string("\"") + MKMEDIA_PATH + "\" \"" + MEDIA_SOURCES + "\" \"" + out.string() + "\"";
  // Zero means the command ran and exited with status 0; a failed start or a crash gives another
  // value.
  return std::system(cmd.c_str()) == 0;
}

// A picture as rows of w pixels with no gaps between them, from the top down.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  // Drops the alpha byte, so results compare directly with 0xRRGGBB values. There is no range
  // check: x and y must lie inside the picture.
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * w + x] & 0xFFFFFFu; }
};

// Brings the PNG to one 32-bit format whatever it was stored as, so the tests need not care about
// palettes or depth. Returns false if the file cannot be loaded or converted.
bool LoadPng(const fs::path& path, Pixels& out) {
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  if (raw == nullptr) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  // The first surface is finished with whether or not the conversion worked, so it is freed before
  // the result is checked.
  SDL_FreeSurface(raw);
  if (s == nullptr) return false;
  out.w = s->w;
  out.h = s->h;
  out.argb.resize(static_cast<size_t>(s->w) * s->h);
  // Copied row by row because a surface's pitch may be larger than w * 4; one big copy would then
  // shift the later rows.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.argb[static_cast<size_t>(y) * s->w], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return true;
}

// Decoded 16-bit samples. The time measures divide by rate alone, so they hold for one channel,
// which the sound test checks.
struct Pcm {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> s;
  double Seconds() const { return rate > 0 ? static_cast<double>(s.size()) / rate : 0; }
  // Sample i of the sound played round and round: -1 is the last.
  int Round(long i) const {
    const long n = static_cast<long>(s.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With n = 5, i = -1 gives -1, then 4, the last sample; i = 5 gives 0. There must be at
    // least one sample.
    return s[static_cast<size_t>(((i % n) + n) % n)];
  }
  // Slides a window of a quarter second along by half its length, so a loud moment on the edge of
  // one window falls inside the next. At 22050 Hz that is 5512 samples in steps of 2756. A sound
  // shorter than one window gives 0.
  double PeakRms() const {  // loudest quarter second
    double best = 0;
    const size_t win = static_cast<size_t>(rate / 4);
    for (size_t a = 0; a + win <= s.size(); a += win / 2) {
      double sum = 0;
      for (size_t i = a; i < a + win; ++i) sum += static_cast<double>(s[i]) * s[i];
      // Dividing by 32768 puts the result on a scale where 1.0 is full level.
      best = std::max(best, std::sqrt(sum / static_cast<double>(win)) / 32768.0);
    }
    return best;
  }
};

// Reads four bytes, lowest first: 22 56 00 00 in hex is 22050. The top byte is made unsigned
// before the shift so that a high bit does not land in the sign of an int. The caller makes sure
// the four bytes exist.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Reads bytes unchanged, without skipping white space. A file that cannot be opened gives an empty
// result, not an error.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our own reader for the plain PCM files the generator writes.
bool DecodeWav(const fs::path& path, Pcm& out) {
  const std::vector<uint8_t> b = ReadAll(path);
  // 44 bytes is the least a plain PCM file can have: 12 of RIFF header, 24 of format chunk and 8
  // of data header. Testing the size first keeps the tag comparisons inside the buffer.
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return false;
  // The chunks begin after "RIFF", the file's length and "WAVE", four bytes each.
  size_t at = 12;
  // Stays 0 until a format chunk is read, so a data chunk that comes first is refused below.
  int bits = 0;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    const uint32_t size = U32(b, at + 4);
    // A chunk claiming more bytes than the file holds means a cut-off file; the copy of the
    // samples depends on this check.
    if (at + 8 + size > b.size()) return false;
    if (id == "fmt ") {
      if ((b[at + 8] | (b[at + 9] << 8)) != 1) return false;  // PCM only
      // Offsets count from the chunk's header: its 8 bytes, then format tag, channels at 10, rate
      // at 12 and bits per sample at 22.
      out.channels = b[at + 10] | (b[at + 11] << 8);
      out.rate = U32(b, at + 12);
      bits = b[at + 22] | (b[at + 23] << 8);
    } else if (id == "data") {
      if (bits != 16) return false;
      // size is in bytes, two to a sample. The samples are then copied as they lie, which fits a
      // machine that stores the low byte first, as WAV does.
      out.s.resize(size / 2);
      std::memcpy(out.s.data(), &b[at + 8], out.s.size() * 2);
      return true;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a chunk of 5
    // bytes takes 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // The chunks ran out without any sample data.
  return false;
}

// Decodes the whole file in pieces and adds them to out.s, so out should start empty. mpg123_init
// must have been called before.
bool DecodeMp3(const fs::path& path, Pcm& out) {
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (h == nullptr) return false;
  // Failures are gathered in ok instead of returning at once, so the handle is closed and deleted
  // at the end on each path.
  bool ok = mpg123_open(h, path.string().c_str()) == MPG123_OK;
  int encoding = 0;
  // Only signed 16-bit output is accepted, because the decoded bytes are copied straight into
  // int16_t samples.
  if (ok) ok = mpg123_getformat(h, &out.rate, &out.channels, &encoding) == MPG123_OK && encoding == MPG123_ENC_SIGNED_16;
  std::vector<unsigned char> buf(16384);
  while (ok) {
    size_t done = 0;
    const int r = mpg123_read(h, buf.data(), buf.size(), &done);
    // mpg123 counts bytes; out.s counts samples.
    const size_t n = done / 2;
    const size_t old = out.s.size();
    out.s.resize(old + n);
    std::memcpy(out.s.data() + old, buf.data(), n * 2);
    // Tested after the copy, since the call that reports the end may also deliver the last bytes.
    // Any result besides OK and DONE, such as a change of format midway, fails the decoding.
    if (r == MPG123_DONE) break;
    if (r != MPG123_OK) ok = false;
  }
  mpg123_close(h);
  mpg123_delete(h);
  return ok;
}

// The colour that surrounds a drawn figure: Black is 0x000000 and White 0xFFFFFF. None means the
// picture has no such surround and only its size is checked.
enum class Key { None, Black, White };
struct PictureCase {
  const char* path;
  // Limits are inclusive; equal ones demand an exact size.
  int minW, maxW, minH, maxH;  // whole picture; a strip is frames x frame height
  // Frames are stacked from top to bottom, so the inn sign, 156 high with 6 frames, has frames 26
  // high.
  int frames;
  Key key;
};

// Sizes as the game loads them: exact where the game depends on them.
const PictureCase kPictures[] = {
    {"IMAGES/TITLE/image.png", 640, 640, 480, 480, 1, Key::None},
    {"IMAGES/icon.png", 64, 64, 64, 64, 1, Key::None},
    {"IMAGES/walls.png", 32, 32, 32, 32, 1, Key::None},
    {"IMAGES/adventurer.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/CHASEMARKER/image.png", 16, 16, 16, 16, 1, Key::None},
    {"IMAGES/LIGHT/image.png", 16, 16, 16, 16, 1, Key::None},
    {"IMAGES/INN/image.png", 100, 200, 80, 150, 1, Key::None},
    {"IMAGES/INN/SIGN/animation.png", 96, 96, 156, 156, 6, Key::Black},
    {"IMAGES/HELP/image.png", 352, 352, 304, 304, 1, Key::None},
    {"IMAGES/GRAYCUBE/image.png", 352, 352, 304, 304, 1, Key::None},
    {"IMAGES/ELEVATOR/image.png", 50, 70, 48, 64, 1, Key::Black},
    {"IMAGES/FIRE/image1.png", 80, 120, 48, 64, 1, Key::Black},
    {"IMAGES/FIRE/image2.png", 80, 120, 48, 64, 1, Key::Black},
    {"IMAGES/TELEPORT/image.png", 340, 352, 290, 304, 1, Key::White},
    {"IMAGES/FOUNTAIN/WHITE/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/FOUNTAIN/BLACK/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/FOUNTAIN/GREEN/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/FOUNTAIN/RED/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/GNOLL/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/KOBOLD/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/SKELETON/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/HOBBIT/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/ZOMBIE/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/ORC/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/FIGHTER/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/MUMMY/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/ELF/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/GHOUL/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/DWARF/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/TROLL/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/WRAITH/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/OGRE/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/MINOTAUR/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/GIANT/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/SPECTRE/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/VAMPIRE/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/DEMON/image.png", 48, 48, 48, 48, 1, Key::Black},
    {"IMAGES/DRAGON/image.png", 100, 124, 70, 90, 1, Key::Black},
    {"IMAGES/REFUSE/image.png", 40, 56, 16, 32, 1, Key::Black},
    {"IMAGES/SILVER/image.png", 40, 56, 16, 32, 1, Key::Black},
    {"IMAGES/GOLD/image.png", 40, 56, 16, 32, 1, Key::Black},
    {"IMAGES/GEMS/animation.png", 48, 48, 128, 128, 8, Key::Black},
    {"IMAGES/STAIRS/image.png", 40, 56, 40, 56, 1, Key::Black},
    {"IMAGES/CHEST/image.png", 32, 48, 24, 40, 1, Key::Black},
    {"IMAGES/THRONE/animation.png", 48, 48, 384, 384, 8, Key::Black},
    {"IMAGES/CUBE/animation.png", 34, 34, 70, 70, 2, Key::Black},
    {"IMAGES/ALTAR/image.png", 40, 56, 32, 48, 1, Key::Black},
    {"IMAGES/BOX/animation.png", 16, 16, 64, 64, 4, Key::Black},
};

// Limits on the length are inclusive. The ending of the path decides which decoder the test uses.
struct SoundCase {
  const char* path;
  double minSeconds, maxSeconds;
};

const SoundCase kSounds[] = {
    {"MUSIC/sound.wav", 30, 60},
    {"SOUNDS/GONG/sound.wav", 2.4, 3.6},
    {"SOUNDS/TELEPORT/sound.wav", 1.6, 2.4},
    {"SOUNDS/THRONE/sound.wav", 10, 14},
    {"SOUNDS/GRAYCUBE/sound.wav", 2.0, 3.0},
    {"SOUNDS/ELEVATOR/sound.wav", 1.6, 2.4},
    {"SOUNDS/FIRE/sound.wav", 3.0, 4.0},
    {"SOUNDS/BOX/sound.mp3", 1.2, 1.9},
    {"SOUNDS/BOLT/sound.mp3", 0.8, 1.4},
    {"SOUNDS/PIT/sound.mp3", 0.8, 1.4},
};

// The tree and the flag are static because gtest makes a new fixture object for each test; the
// costly generation is thus done once at most.
class MediaTree : public ::testing::Test {
 protected:
  // CTest generates the tree once for all checks; run alone, the suite makes its own.
  static void SetUpTestSuite() {
    root_ = MEDIA_TREE;
    // An existing MEDIA folder is used as it stands, with no comparison against the sources. After
    // a change to the generator or its sources the tree must be made anew, or these tests measure
    // the old one.
    generated_ = fs::exists(root_ / "MEDIA") || RunGenerator(root_);
    // Comes before the first test body, so DecodeMp3 can create handles; the matching exit runs
    // after the last test.
    mpg123_init();
  }
  static void TearDownTestSuite() { mpg123_exit(); }
  // A fatal failure in SetUp keeps the test body from running, so a failed generator gives this
  // one message instead of a string of missing files.
  void SetUp() override { ASSERT_TRUE(generated_) << "the generator failed"; }
  static fs::path Media(const std::string& rel) { return root_ / "MEDIA" / rel; }

  static fs::path root_;
  static bool generated_;
};
fs::path MediaTree::root_;
bool MediaTree::generated_ = false;

TEST_F(MediaTree, EveryPictureHasItsSizeFramesAndKeyedSurround) {
  for (const auto& c : kPictures) {
    SCOPED_TRACE(c.path);
    Pixels p;
    ASSERT_TRUE(LoadPng(Media(c.path), p));
    EXPECT_GE(p.w, c.minW);
    EXPECT_LE(p.w, c.maxW);
    EXPECT_GE(p.h, c.minH);
    EXPECT_LE(p.h, c.maxH);
    // The frame height below is a whole-number division; a remainder would make each later frame
    // start on the wrong row.
    ASSERT_EQ(p.h % c.frames, 0);
    if (c.key == Key::None) continue;
    const uint32_t key = c.key == Key::Black ? 0x000000u : 0xFFFFFFu;
    // Each frame: its corners are the key, most of its rim is the key, and
    // something is drawn in it.
    const int fh = p.h / c.frames;
    for (int f = 0; f < c.frames; ++f) {
      // Rows of this frame within the strip: the cube, 70 high with 2 frames, has its second frame
      // in rows 35 to 69.
      const int top = f * fh, bottom = top + fh - 1;
      EXPECT_EQ(p.At(0, top), key);
      EXPECT_EQ(p.At(p.w - 1, top), key);
      EXPECT_EQ(p.At(0, bottom), key);
      EXPECT_EQ(p.At(p.w - 1, bottom), key);
      int rim = 0, rimKeyed = 0, drawn = 0;
      for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < p.w; ++x) {
          const bool keyed = p.At(x, y) == key;
          // Each corner is met once, so the rim of a 48 by 48 frame is 188 pixels, not 192.
          if (x == 0 || y == top || x == p.w - 1 || y == bottom) {
            ++rim;
            rimKeyed += keyed;
          }
          drawn += !keyed;
        }
      // More than two fifths of the rim, in whole numbers: of 188 pixels at least 76 must be the
      // key, since 760 > 752. The figure may therefore touch the frame's edge in places.
      EXPECT_GT(rimKeyed * 10, rim * 4) << "frame " << f;
      // More than one pixel in fifty: at least 47 of the 2304 in a 48 by 48 frame.
      EXPECT_GT(drawn * 50, p.w * fh) << "frame " << f << " is nearly empty";
    }
  }
}

// Brightness from 0 to 255 with the usual weights for red, green and blue, which add up to 1000.
// The division rounds down: pure red gives 76, white 255.
int Luma(uint32_t c) { return (299 * int(c >> 16 & 0xFF) + 587 * int(c >> 8 & 0xFF) + 114 * int(c & 0xFF)) / 1000; }

// The hue in degrees of the drawn pixels of a picture, each weighted by how
// coloured it is.
double MeanHue(const Pixels& p) {
  double x = 0, y = 0;
  for (int j = 0; j < p.h; ++j)
    for (int i = 0; i < p.w; ++i) {
      const uint32_t c = p.At(i, j);
      const double r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      // Places red at 0 degrees, green at 120 and blue at 240. Pure green gives about (-127.5,
      // 220.8), which points to 120. Black gives (0, 0), so the black surround needs no masking.
      const double hx = r - (g + b) / 2, hy = std::sqrt(3.0) / 2 * (g - b);
      x += hx;  // the chroma vector: long for strong colours, none for greys
      y += hy;
    }
  // The result lies between -180 and 180, so blue comes out as -120. A picture wholly in greys
  // gives 0, the same as red.
  return std::atan2(y, x) * 180 / 3.14159265358979;
}

// Cues the player reads at a glance, at the size the game draws them.
TEST_F(MediaTree, ChaseMarkerIsAHoodWithTwoGlowingEyes) {
  Pixels p;
  ASSERT_TRUE(LoadPng(Media("IMAGES/CHASEMARKER/image.png"), p));
  int hood = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) hood += Luma(p.At(x, y)) >= 24;
  EXPECT_GT(hood, 256 / 2) << "the figure fills its cell";
  // Along the brightest row: two separate bright eyes, dark between and about them.
  int row = 0, best = 0;
  for (int y = 0; y < 16; ++y) {
    int sum = 0;
    for (int x = 0; x < 16; ++x) sum += Luma(p.At(x, y)) >= 160;
    // Only a larger count replaces the best, so the uppermost of equal rows is kept. If no pixel
    // is bright, row stays 0 and the pattern below is a single '.'.
    if (sum > best) best = sum, row = y;
  }
  std::string runs;
  for (int x = 0; x < 16; ++x) {
    const char c = Luma(p.At(x, row)) >= 160 ? '#' : '.';
    // A character is added only when it differs from the last one, so width does not matter:
    // "...##..###......" shrinks to ".#.#.". The dots at both ends mean that neither eye touches
    // the side of the picture.
    if (runs.empty() || runs.back() != c) runs += c;
  }
  EXPECT_EQ(runs, ".#.#.") << "row " << row;
}

TEST_F(MediaTree, KoboldAndDemonAreOfOtherColours) {
  Pixels kobold, demon;
  ASSERT_TRUE(LoadPng(Media("IMAGES/KOBOLD/image.png"), kobold));
  ASSERT_TRUE(LoadPng(Media("IMAGES/DEMON/image.png"), demon));
  double apart = std::abs(MeanHue(kobold) - MeanHue(demon));
  // Hues lie on a circle, so the shorter way round counts: 170 and -170 differ by 340, which
  // becomes 20.
  apart = std::min(apart, 360 - apart);
  EXPECT_GT(apart, 30) << "kobold " << MeanHue(kobold) << ", demon " << MeanHue(demon);
}

TEST_F(MediaTree, TitleNameHasNineSeparateLettersOverAPlainMenuBand) {
  Pixels p;
  ASSERT_TRUE(LoadPng(Media("IMAGES/TITLE/image.png"), p));
  // Columns with a lit letter face in the name's panel, counted in runs.
  int letters = 0;
  // Whether the previous column was lit. A letter is counted where a lit column follows an unlit
  // one, so two letters with no dark column between them would count as one, and a letter with a
  // gap in it as two.
  bool inLetter = false;
  for (int x = 0; x < 640; ++x) {
    bool lit = false;
    for (int y = 30; y < 166; ++y) lit = lit || Luma(p.At(x, y)) >= 110;
    letters += lit && !inLetter;
    inLetter = lit;
  }
  EXPECT_EQ(letters, 9) << "MIRKHOLME";
  // The menu text is written over y 200..259: one dark colour there.
  const uint32_t band = p.At(0, 200);
  // One pixel serves as the reference for the whole band; the loop then demands the same colour
  // everywhere and stops at the first difference rather than reporting up to 38400.
  EXPECT_LT(Luma(band), 24);
  for (int y = 200; y < 260; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(p.At(x, y), band) << x << "," << y;
}

// The floor is black: the box's edge, the drawn pixels beside the key, is light.
TEST_F(MediaTree, BoxStandsOutOnTheBlackFloor) {
  Pixels p;
  ASSERT_TRUE(LoadPng(Media("IMAGES/BOX/animation.png"), p));
  for (int f = 0; f < 4; ++f) {
    // Anything outside the 16 by 16 frame counts as key, so a box drawn up to the border still has
    // an edge there. The range tests must come before At, which would otherwise read the
    // neighbouring frame or beyond the picture.
    const auto keyed = [&](int x, int y) { return x < 0 || x >= 16 || y < 0 || y >= 16 || p.At(x, 16 * f + y) == 0; };
    int edge = 0, light = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (!keyed(x, y) && (keyed(x - 1, y) || keyed(x + 1, y) || keyed(x, y - 1) || keyed(x, y + 1))) {
          // Counted once per pixel, however many of its four neighbours are key.
          ++edge;
          light += Luma(p.At(x, 16 * f + y)) >= 96;
        }
    // For comparison, the outline of a full 16 by 16 square has 60 pixels.
    EXPECT_GT(edge, 30) << "frame " << f << " is a box, not a speck";
    // At least three quarters of the edge must be light; a few dark pixels are allowed.
    EXPECT_GE(light * 4, edge * 3) << "frame " << f;
  }
}

TEST_F(MediaTree, WallTilesAndMessageBlank) {
  Pixels p;
  ASSERT_TRUE(LoadPng(Media("IMAGES/walls.png"), p));
  // The lower right tile is the blank one and must be pure black in every pixel.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 32; ++x) ASSERT_EQ(p.At(x, y), 0u) << x << "," << y;
  // The other three tiles are drawn solid: no key black holes in them.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Picks the other three tiles. A single pixel of exact black fails; their dark parts must be
      // at least slightly off black.
      if (x < 16 || y < 16) {
        ASSERT_NE(p.At(x, y), 0u) << x << "," << y;
      }
    }
}

TEST_F(MediaTree, FontsHaveMagentaGroundAndTheirConventions) {
  // Characters start at code 32 and stand 16 to a row in cells of 16 by 16. 'A' is 65, so 33 cells
  // on: column 1, row 2, at x 16, y 32.
  auto cell = [](int code) { return std::pair<int, int>{((code - 32) % 16) * 16, ((code - 32) / 16) * 16}; };
  // Counts the pixels of one character's cell that satisfy pred, from 0 to 256. Only codes 32 to
  // 127 lie inside a 256 by 96 sheet.
  auto count = [](const Pixels& p, int code, auto pred) {
    const int cx = ((code - 32) % 16) * 16, cy = ((code - 32) / 16) * 16;
    int n = 0;
    for (int y = cy; y < cy + 16; ++y)
      for (int x = cx; x < cx + 16; ++x) n += pred(p.At(x, y));
    return n;
  };
  const auto magenta = [](uint32_t c) { return c == 0xFF00FFu; };
  // Strong red and green with little blue. Magenta has no green, so the ground is never counted as
  // lit.
  const auto yellowish = [](uint32_t c) { return (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) > 0x90 && (c & 0xFF) < 0x80; };
  const auto dark = [](uint32_t c) { return (c >> 16) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; };
  for (const char* name : {"plain", "invert", "blue"}) {
    SCOPED_TRACE(name);
    Pixels p;
    ASSERT_TRUE(LoadPng(Media(std::string("FONTS/") + name + ".png"), p));
    ASSERT_EQ(p.w, 256);
    ASSERT_EQ(p.h, 96);
    EXPECT_EQ(count(p, ' ', magenta), 256) << "the blank is all key";
    // Every letter has ink, and 'A' and 'a' share a shape.
    for (int c = 'A'; c <= 'Z'; ++c) {
      // Ink is whatever is not magenta. Adding 32 turns an upper-case code into its lower-case
      // one.
      const int inkUpper = 256 - count(p, c, magenta), inkLower = 256 - count(p, c + 32, magenta);
      EXPECT_GT(inkUpper, 20) << static_cast<char>(c);
      // Compares the number of ink pixels, not their places or colours, so the two cases may be
      // coloured differently.
      EXPECT_EQ(inkUpper, inkLower) << static_cast<char>(c);
    }
  }
  Pixels plain, invert;
  ASSERT_TRUE(LoadPng(Media("FONTS/plain.png"), plain));
  ASSERT_TRUE(LoadPng(Media("FONTS/invert.png"), invert));
  EXPECT_GT(count(plain, 'f', yellowish), 20) << "lower case is lit";
  // The colour is what tells the cases apart in the plain font, so not one pixel of a capital may
  // pass as lit.
  EXPECT_EQ(count(plain, 'F', yellowish), 0);
  EXPECT_GT(256 - count(plain, '\'', magenta), 8) << "the plain apostrophe is drawn";
  // Fewer than 100 key pixels leave at least 157 of the 256 drawn.
  EXPECT_EQ(count(plain, '{', magenta) < 100, true) << "the block cursor is a block";
  // Inverted: dark letters in a light cell; the apostrophe is an empty light cell.
  EXPECT_GT(count(invert, 'E', dark), 20);
  // An inverted cell covers its whole square: a magenta pixel would be a hole in the light ground.
  EXPECT_EQ(count(invert, 'E', magenta), 0);
  EXPECT_EQ(count(invert, '\'', magenta), 0);
  EXPECT_EQ(count(invert, '\'', dark), 0);
  const auto [ax, ay] = cell('\'');
  EXPECT_EQ(invert.At(ax + 8, ay + 8), invert.At(ax, ay)) << "one flat light colour";
}

TEST_F(MediaTree, SoundsDecodeToMonoAtTheGameRateAndAreHeard) {
  for (const auto& c : kSounds) {
    SCOPED_TRACE(c.path);
    Pcm pcm;
    const std::string path = c.path;
    // The length is tested first so that substr never starts before the beginning of the path.
    const bool mp3 = path.size() > 4 && path.substr(path.size() - 4) == ".mp3";
    ASSERT_TRUE(mp3 ? DecodeMp3(Media(path), pcm) : DecodeWav(Media(path), pcm));
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_GE(pcm.Seconds(), c.minSeconds);
    EXPECT_LE(pcm.Seconds(), c.maxSeconds);
    // On this scale 0.08 is about 22 dB below full level and 0.5 about 6 dB below, so the effects
    // and the music stay within one range of loudness.
    EXPECT_GT(pcm.PeakRms(), 0.08) << "too quiet";
    EXPECT_LT(pcm.PeakRms(), 0.5) << "too loud";
    if (!mp3) {
      // No click going in, silence coming out.
      EXPECT_LT(std::abs(pcm.s.front()), 600);
      // 600 is under 2 percent of full scale. Sounds from MP3 files are exempt from both end
      // checks.
      EXPECT_LT(std::abs(pcm.s.back()), 600);
    }
  }
}

TEST_F(MediaTree, TitleMusicLoopsWithoutAJump) {
  Pcm pcm;
  ASSERT_TRUE(DecodeWav(Media("MUSIC/sound.wav"), pcm));
  ASSERT_GT(pcm.s.size(), 2u);
  // The step across the loop point is no larger than the steps inside the piece.
  int largest = 0;
  // The samples are widened to int before the subtraction, so even the largest step, 65535, does
  // not overflow.
  for (size_t i = 1; i < pcm.s.size(); ++i) largest = std::max(largest, std::abs(pcm.s[i] - pcm.s[i - 1]));
  EXPECT_LE(std::abs(pcm.s.front() - pcm.s.back()), largest);
  // A fixed limit besides the relative one: a piece with one very large step inside would
  // otherwise excuse an equally large one at the loop point.
  EXPECT_LT(std::abs(pcm.s.front() - pcm.s.back()), 400);
}

// Loudness in dB of full scale of samples from..to-1, counted round the loop.
double LoopLoudness(const Pcm& pcm, long from, long to) {
  // Takes the mean of the squares and turns it into decibels. from may be negative, because Round
  // wraps it, but to must be greater than from. The tiny term added before the logarithm makes
  // pure silence -120 dB instead of minus infinity.
  double sum = 0;
  for (long i = from; i < to; ++i) {
    const double x = pcm.Round(i) / 32768.0;
    sum += x * x;
  }
  return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-12);
}

// The title music has no ending: played round, its join is neither quieter
// nor louder than the music about it, and it moves no more than the music
// ordinarily moves from one sample to the next.
TEST_F(MediaTree, TitleMusicRunsOnAcrossItsJoin) {
  Pcm pcm;
  ASSERT_TRUE(DecodeWav(Media("MUSIC/sound.wav"), pcm));
  const long second = pcm.rate;
  // The stretch measured around the join is 8 seconds long; a piece of more than 10 keeps it from
  // running round into itself.
  ASSERT_GT(static_cast<long>(pcm.s.size()), 10 * second);
  // The reference level: the last four seconds and the first four, taken as one passage.
  const double around = LoopLoudness(pcm, -4 * second, 4 * second);
  const struct { const char* what; long from, to; } kWindows[] = {
      {"the second before the join", -second, 0},
      {"the second across the join", -second / 2, second / 2},
      {"the second after the join", 0, second},
  };
  // Each window may differ from the reference by at most 1 dB either way, so a fade-out, a gap or
  // a sudden start at the join shows up.
  for (const auto& w : kWindows) EXPECT_NEAR(LoopLoudness(pcm, w.from, w.to), around, 1.0) << w.what;

  // The ordinary step: the median of those in the second either side.
  std::vector<int> steps;
  // Step 0 leads from the last sample to the first. It is the one under test, so it is kept out of
  // the sample; at 22050 Hz 44099 steps remain.
  for (long i = -second; i < second; ++i)
    if (i != 0) steps.push_back(std::abs(pcm.Round(i) - pcm.Round(i - 1)));
  const auto middle = steps.begin() + static_cast<long>(steps.size() / 2);
  // Puts the median in its place without sorting the rest, so *middle may be read only after this
  // call.
  std::nth_element(steps.begin(), middle, steps.end());
  // Stricter than the largest-step check: at least half of the nearby steps must be as large as
  // the one at the join.
  EXPECT_LE(std::abs(pcm.Round(0) - pcm.Round(-1)), *middle);
}

TEST_F(MediaTree, SameSourcesGiveTheSameBytes) {
  // The second run goes to its own folder, since RunGenerator would wipe the shared tree the other
  // tests read.
  const fs::path again = Scratch("b");
  ASSERT_TRUE(RunGenerator(again));
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root_ / "MEDIA")) {
    if (!e.is_regular_file()) continue;
    ++files;
    // The path below the root, so the same file can be looked up in the second tree.
    const fs::path rel = fs::relative(e.path(), root_);
    SCOPED_TRACE(rel.string());
    ASSERT_TRUE(fs::exists(again / rel));
    // Compared as a plain truth value, so a mismatch does not print both files byte by byte.
    EXPECT_TRUE(ReadAll(e.path()) == ReadAll(again / rel));
  }
  // The loop above goes through the first tree only; equal counts make sure the second has no
  // extra files.
  int filesAgain = 0;
  for (const auto& e : fs::recursive_directory_iterator(again / "MEDIA")) filesAgain += e.is_regular_file();
  EXPECT_EQ(files, filesAgain);
  fs::remove_all(again);
}

// A plain TEST outside the fixture: it brings its own sources and output folder and does not need
// the generated tree.
TEST(MediaGenerator, RefusesBrokenSources) {
  // A sprite row of the wrong width must stop the build, not make a bad picture.
  const fs::path src = Scratch("broken");
  fs::remove_all(src);
  fs::create_directories(src / "sprites");
  // The complete real sources are copied, so the added sprite is the only thing wrong with them.
  fs::copy(fs::path(MEDIA_SOURCES), src, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  {
    // The inner block closes the stream, which writes the text to disk before the generator
    // starts.
    std::ofstream bad(src / "sprites" / "zz_bad.txt");
    // The header announces 4 columns and 2 rows; the second row has only 3.
    bad << "sprite BAD 4 2\n|....|\n|...|\nend\n";
  }
  const fs::path out = Scratch("broken_out");
  fs::create_directories(out);
  // The generator's complaint is expected here, so its error output is thrown away to keep the
  // test log readable.
  const std::string cmd = std::string("\"") + MKMEDIA_PATH + "\" \"" + src.string() + "\" \"" + out.string() + "\" 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  fs::remove_all(src);
  fs::remove_all(out);
}

}  // namespace
