/*
 * Turns a command line into help, a version line, cell words as text or a PNG of one level.
 * RunMapTool first has ParseMapArguments fill a MapRequest, and nothing goes to the output stream
 * until that has succeeded. WriteWords streams its text piece by piece, while DrawLevelMap builds
 * the whole picture in memory before WritePng gets it. The steps report failure as false, and
 * RunMapTool turns that into a message and an exit status.
 */
#include "level_map.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "png/png_writer.h"
#include "rules/numbers.h"
#include "version.h"

bool WriteWords(std::ostream& out, const DungeonCoeffs& coeffs, int32_t z, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1) {
  // Written in pieces of a fixed size, so a row of any width takes no more
  // memory than that; a failed write ends it.
  char piece[64 * 1024];
  // Bytes of `piece` filled but not yet written.
  size_t used = 0;
  // Empties the piece before a text that would not fit, so one text must never be longer than the
  // piece itself; the callers here pass at most 16 bytes.
  const auto put = [&](const char* text, size_t n) {
    if (used + n > sizeof piece) {
      out.write(piece, static_cast<std::streamsize>(used));
      used = 0;
      if (!out) return false;
    }
    std::memcpy(piece + used, text, n);
    used += n;
    return true;
  };
  // 64-bit counters: a range may end at the largest 32-bit coordinate.
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      // A space and 15 characters of number, more than any 32-bit value needs (-2147483648 has
      // 11).
      char word[16];
      char* end = word;
      // The space goes before each word but the first, so no line ends in one.
      if (x != x0) *end++ = ' ';
      end = std::to_chars(end, word + sizeof word,
                          CellAt(coeffs, static_cast<int32_t>(x), static_cast<int32_t>(y), z)).ptr;
      // to_chars writes no terminating zero, so the length comes from `end`.
      if (!put(word, static_cast<size_t>(end - word))) return false;
    }
    if (!put("\n", 1)) return false;
  }
  // The rest that never filled a piece. The flush comes before the test, so that an error held
  // back by buffering still counts.
  out.write(piece, static_cast<std::streamsize>(used));
  out.flush();
  return static_cast<bool>(out);
}

namespace {

constexpr int kCells = 200;
constexpr int kMargin = 10;
constexpr int kMapPixels = kCells * kMapCellPixels + 1;  // plus the far east and south walls
constexpr int kLegendWidth = 300;
// ORed into the map's colours to make them opaque 0xAARRGGBB pixels; kText has it already.
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kText = 0xFFE8E8E8;

}  // namespace

// The three margins in the width stand left of the map, between map and legend, and right of the
// legend.
CPicture DrawLevelMap(const DungeonCoeffs& coeffs, int32_t z) {
  CPicture picture(kMargin * 3 + kMapPixels + kLegendWidth, kMargin * 2 + kMapPixels, kOpaque | kMapBackground);
  int counts[MAP_FEATURE_KINDS] = {};
  // Points into the picture's own pixels, so that vector must not be resized while this is in use.
  MapPixels pixels{picture.pixels.data(), picture.width, picture.height, kOpaque};
  const MapArea level{1, 1, kCells, kCells, kMargin, kMargin};
  // Must run before the legend is drawn, which reads the numbers collected in `counts`.
  DrawLevelCells(pixels, coeffs, z, level, [](int32_t, int32_t) { return true; }, counts);

  // The legend: title, each feature's colour, name and number of cells.
  const int lx = kMargin * 2 + kMapPixels;
  // The legend's running height: each entry moves it down by its own step.
  int ly = kMargin;
  DrawLegendText(picture, lx, ly, 3, "LEVEL " + std::to_string(z), kText);
  ly += 40;
  // The swatch is two halves of 7 pixels, 14 in all, as high as the text beside it (7 glyph rows
  // at scale 2). With equal colours it looks like one block; the step of 26 leaves 12 pixels free.
  auto entry = [&](uint32_t top, uint32_t bottom, const std::string& label) {
    picture.Fill(lx, ly, 14, 7, top);
    picture.Fill(lx, ly + 7, 14, 7, bottom);
    DrawLegendText(picture, lx + 22, ly, 2, label, kText);
    ly += 26;
  };
  for (const MapLegendEntry& e : kMapLegend) {
    int n = counts[e.feature];
    // A cell with both stairways is counted apart, so it is added to each direction: 5 up, 3 down
    // and 2 both show as 7, 5 and, in the entry after the loop, 2.
    if (e.feature == MAP_STAIRS_UP || e.feature == MAP_STAIRS_DOWN) n += counts[MAP_STAIRS_BOTH];
    entry(kOpaque | e.colour, kOpaque | e.colour, std::string(e.label) + " " + std::to_string(n));
  }
  entry(kOpaque | MapFeatureColour(MAP_STAIRS_UP), kOpaque | MapFeatureColour(MAP_STAIRS_DOWN),
        "UP AND DOWN " + std::to_string(counts[MAP_STAIRS_BOTH]));
  ly += 10;
  entry(kOpaque | kMapWall, kOpaque | kMapWall, "WALL");
  entry(kOpaque | kMapDoor, kOpaque | kMapDoor, "DOOR");
  if (z == 1) {
    ly += 10;
    DrawLegendText(picture, lx, ly, 2, "STAIRWAYS UP ON", kText);
    DrawLegendText(picture, lx, ly + 20, 2, "LEVEL 1 LEAD TO", kText);
    DrawLegendText(picture, lx, ly + 40, 2, "THE INN", kText);
  }
  return picture;
}

namespace {

constexpr const char* kUsage =
    "usage: mirkholme-map words Z X0 Y0 X1 Y1\n"
    "       mirkholme-map png Z FILE\n"
    "       mirkholme-map --help | --version\n"
    "\n"
    "The dungeon of Mirkholme is the same in every game: each cell comes from\n"
    "its coordinates. x grows to the east, y to the south, Z is the level\n"
    "(1 at the top, 50 at the bottom); the playable area is x and y 1..200.\n"
    "\n"
    "words  prints the cell words of level Z for rows Y0..Y1 (one line a row)\n"
    "       and columns X0..X1, in decimal, separated by single spaces. Any\n"
    "       32-bit coordinates are accepted, up to 16777216 cells (4096 by\n"
    "       4096) at a time. In a word, bits 0-1 are the north wall, bits 2-3\n"
    "       the west wall (0 and 1 open, 2 door, 3 solid) and word / 256 is the\n"
    "       feature code.\n"
    "png    draws the whole playable area of level Z into the PNG file FILE:\n"
    "       walls, doors and what the adventurer meets in each cell (stairways\n"
    "       up and down, elevators, pits, teleporters, altars, fountains, gray\n"
    "       cubes, thrones, boxes), with a legend.\n";

// A whole argument as a 32-bit integer, or false.
bool ParseInt32(const char* text, int32_t& value) {
  // An empty text has to be caught here: strtoll would give 0 with `end` on the final zero, and it
  // would pass as a number.
  if (text == nullptr || *text == '\0') return false;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would look
  // like a bad number.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  // Refuses in turn what overflows 64 bits, what has other characters after the number ("12x"),
  // and what fits long long but not 32 bits (2147483648).
  if (errno != 0 || *end != '\0' || parsed < kInt32Min || parsed > kInt32Max) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// An argument as a complaint shows it: quoted, control characters written
// as \xNN, so that the complaint stays one line.
std::string Quoted(const std::string& arg) {
  std::string out = "'";
  for (const char ch : arg) {
    // Where char is signed, bytes from 0x80 up would be negative, count as control characters and
    // index `digits` below zero.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      static const char digits[] = "0123456789abcdef";
      // The high half of the byte comes first: a tab (9) becomes \x09.
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "'";
}

// Returns false so that a caller can set the complaint and fail in one statement.
bool Refuse(std::string& problem, const std::string& why) {
  problem = why;
  return false;
}

int CannotWrite(std::ostream& err, const std::string& what) {
  err << "mirkholme-map: cannot write " << what << '\n';
  return 1;
}

}  // namespace

// The command is set only once its arguments have passed. After a false return the request may
// hold some of the numbers, but its command is still HELP, so it must not be run. `problem` is
// left alone on success.
bool ParseMapArguments(int argc, const char* const* argv, MapRequest& request, std::string& problem) {
  request = MapRequest{};
  if (argc < 2) return Refuse(problem, "no command given");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    if (argc != 2) return Refuse(problem, "--help takes no arguments");
    request.command = MapRequest::HELP;
    return true;
  }
  if (command == "--version") {
    if (argc != 2) return Refuse(problem, "--version takes no arguments");
    request.command = MapRequest::VERSION;
    return true;
  }
  if (command == "words") {
    // argc also counts the program's name and the command: 2 + 5.
    if (argc != 7) return Refuse(problem, "words needs Z X0 Y0 X1 Y1");
    // Both arrays follow the order on the command line; the names serve the complaint.
    int32_t* fields[5] = {&request.z, &request.x0, &request.y0, &request.x1, &request.y1};
    const char* names[5] = {"Z", "X0", "Y0", "X1", "Y1"};
    for (int i = 0; i < 5; ++i) {
      if (!ParseInt32(argv[2 + i], *fields[i])) {
        return Refuse(problem, std::string(names[i]) + " is not a 32-bit integer: " + Quoted(argv[2 + i]));
      }
    }
    if (request.x1 < request.x0) return Refuse(problem, "X1 is below X0");
    if (request.y1 < request.y0) return Refuse(problem, "Y1 is below Y0");
    // Both ends belong to the area, hence + 1: 5 to 5 is one column. The 64-bit difference is
    // needed because the full 32-bit range has 2^32 columns.
    const uint64_t columns = static_cast<uint64_t>(int64_t{request.x1} - request.x0) + 1;
    const uint64_t rows = static_cast<uint64_t>(int64_t{request.y1} - request.y0) + 1;
    // Each side first: the product of two 2^32 sides wraps to 0.
    if (columns > kMaxWordsCells || rows > kMaxWordsCells || columns * rows > kMaxWordsCells) {
      return Refuse(problem, std::to_string(columns) + " by " + std::to_string(rows) + " cells are more than " +
                                 std::to_string(kMaxWordsCells) + " at a time");
    }
    request.command = MapRequest::WORDS;
    return true;
  }
  if (command == "png") {
    if (argc != 4) return Refuse(problem, "png needs Z FILE");
    if (!ParseInt32(argv[2], request.z)) {
      return Refuse(problem, std::string("Z is not a 32-bit integer: ") + Quoted(argv[2]));
    }
    if (argv[3][0] == '\0') return Refuse(problem, "FILE is empty");
    request.command = MapRequest::PICTURE;
    request.file = argv[3];
    return true;
  }
  return Refuse(problem, "unknown command " + Quoted(command));
}

int RunMapTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  MapRequest request;
  std::string problem;
  if (!ParseMapArguments(argc, argv, request, problem)) {
    err << "mirkholme-map: " << problem << " (see mirkholme-map --help)\n";
    return 2;
  }
  const DungeonCoeffs coeffs;
  switch (request.command) {
    case MapRequest::HELP:
      out << kUsage;
      // Flushed before the stream is tested, or a failure of buffered output would go unseen.
      out.flush();
      return out ? 0 : CannotWrite(err, "the help text");
    case MapRequest::VERSION:
      // MIRK_VERSION has to be a string literal, as it is joined to its neighbours at compile
      // time.
      out << "mirkholme-map " MIRK_VERSION "\n";
      out.flush();
      return out ? 0 : CannotWrite(err, "the version");
    case MapRequest::WORDS:
      if (!WriteWords(out, coeffs, request.z, request.x0, request.y0, request.x1, request.y1)) {
        return CannotWrite(err, "the words");
      }
      return 0;
    case MapRequest::PICTURE: {
      const CPicture picture = DrawLevelMap(coeffs, request.z);
      if (!WritePng(request.file, picture.width, picture.height, picture.pixels.data(), mirk::PngPacking::Quick)) {
        return CannotWrite(err, Quoted(request.file));
      }
      return 0;
    }
  }
  // Each case above returns, so only a value outside the enum gets here.
  return 2;
}
