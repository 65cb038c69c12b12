/*
 * Keeps a text record of heroes whose game has ended, one line each with seven fields parted by
 * tabs, and prints it as a ranked table. FallenLine builds a line and AppendFallen adds it to the
 * file. ReadFallen loads at most the last kMaxFallenBytes and passes them to ParseFallen, which
 * checks each line strictly and counts the ones it refuses. FallenTable sorts the result through
 * BestFirst and lays it out. A failed read travels in the record's problem text, which FallenTable
 * prints in place of the table.
 */
#include "flow/fallen.h"

#include <algorithm>

#include "files/files.h"
#include "flow/local_time.h"
#include "rules/character.h"
#include "rules/character_file.h"
#include "rules/monsters.h"

namespace {

// Date, name, level, experience, gold in the safe, dungeon level, cause. FallenLine writes and
// ParseLine reads them in this order, so both must change together.
constexpr size_t kFields = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "YYYY-MM-DD HH:MM".
bool IsDate(std::string_view text) {
  // A 'd' stands for any digit, every other character for itself. Only the shape counts:
  // "0000-00-00 00:00" passes.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] == 'd' ? !IsDigit(text[i]) : text[i] != kShape[i]) return false;
  }
  return true;
}

// A decimal within 32 bits, with an optional '-'.
bool ReadNumber(std::string_view text, int32_t& out) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Ten digits hold any 32-bit value and cannot overflow the 64-bit sum. 2147483648 gets through
  // here and is refused by the range check below, while -2147483648 is accepted.
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = int32_t(value);
  return true;
}

bool IsCause(std::string_view text) {
  if (text.empty() || text.size() > kMaxFallenCause) return false;
  // Printable ASCII only, 32 to 126, which also keeps tabs and line ends out of the field.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c < 127; });
}

bool ParseLine(std::string_view line, FallenHero& hero) {
  std::string_view field[kFields];
  size_t count = 0;
  for (;;) {
    const size_t tab = line.find('\t');
    // Tested before the store, so an eighth field refuses the line instead of being written past
    // the array.
    if (count == kFields) return false;
    field[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (count != kFields || !IsDate(field[0]) || field[1].size() >= kNameCapacity) return false;
  // A copy, because IsStorableName wants a terminated string and a view into the line has no
  // terminator.
  const std::string name(field[1]);
  if (!IsStorableName(name.c_str()) || !IsCause(field[6])) return false;
  if (!ReadNumber(field[2], hero.level) || !ReadNumber(field[3], hero.experience) ||
      !ReadNumber(field[4], hero.goldInSafe) || !ReadNumber(field[5], hero.dungeonLevel)) {
    return false;
  }
  hero.date = field[0];
  hero.name = name;
  hero.cause = field[6];
  return true;
}

// Fills up to width and never shortens: "12" at width 5, right-aligned, becomes three spaces and
// "12".
std::string Padded(const std::string& text, size_t width, bool right) {
  const std::string pad(text.size() < width ? width - text.size() : 0, ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

std::string CauseText(const HeroEnd& end) {
  switch (end.cause) {
    case DeathCause::Monster:
      // Checked before MonsterOf is asked for a name.
      if (!IsMonsterType(end.monsterType)) return "A MONSTER";
      return "LEVEL " + std::to_string(end.monsterLevel) + " " + MonsterOf(end.monsterType).name;
    case DeathCause::Pit: return "A PIT";
    case DeathCause::Poison: return "POISON";
    case DeathCause::Trap: return "A TRAP";
    case DeathCause::Box: return "THE BOX'S BOLT";
    case DeathCause::Spell: return "A SPELL THAT BACKFIRED";
    case DeathCause::Quit: return "QUIT";
  }
  return "A MONSTER";
}

// The second text has the shape IsDate asks for, so a line dated with it can still be read back.
std::string LocalDateTime() { return LocalTimeText("%Y-%m-%d %H:%M", "0000-00-00 00:00"); }

// Nothing is escaped: a tab or line end inside a field would shift the fields, and ParseLine would
// refuse the line.
std::string FallenLine(const FallenHero& hero) {
  std::string line = hero.date;
  for (const std::string& field :
       {hero.name, std::to_string(hero.level), std::to_string(hero.experience), std::to_string(hero.goldInSafe),
        std::to_string(hero.dungeonLevel), hero.cause}) {
    line += '\t';
    line += field;
  }
  return line + '\n';
}

bool AppendFallen(const std::string& path, const FallenHero& hero) { return files::AppendLine(path, FallenLine(hero)); }

FallenRecord ParseFallen(std::string_view text) {
  FallenRecord record;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its '\n'. npos + 1 would wrap to 0, remove nothing and keep the loop
    // running for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines and '#' lines are skipped without counting as damaged.
    if (line.empty() || line.front() == '#') continue;
    FallenHero hero;
    if (ParseLine(line, hero)) {
      record.heroes.push_back(std::move(hero));
    } else {
      ++record.damaged;
    }
  }
  return record;
}

FallenRecord ReadFallen(const std::string& path) {
  files::CInputFile file;
  const files::ReadStatus status = file.Open(path);
  // No file yet is no problem: the empty record makes FallenTable say that no hero has fallen.
  if (status == files::ReadStatus::Missing) return {};
  if (status != files::ReadStatus::Ok) {
    FallenRecord record;
    record.problem = files::Describe(status);
    return record;
  }
  // The newest heroes are at the end: of a file beyond the cap the last
  // part is read, the line the cap cut in two left out.
  const bool cut = file.Size() > kMaxFallenBytes;
  bool wholeFirstLine = true;
  if (cut) {
    char before = 0;
    // Seeks one byte ahead of the part wanted. For a file 100 bytes over the cap it reads byte 99,
    // which leaves the position at byte 100; if byte 99 is '\n', the part begins with a whole
    // line.
    if (!file.Seek(file.Size() - kMaxFallenBytes - 1) || file.Read(&before, 1) != 1) {
      FallenRecord record;
      record.problem = "cannot be read";
      return record;
    }
    wholeFirstLine = before == '\n';
  }
  // A piece at a time, never more than the cap, whatever the file does meanwhile.
  std::string bytes;
  char chunk[64 * 1024];
  while (bytes.size() < kMaxFallenBytes) {
    const int64_t got = file.Read(chunk, std::min(sizeof chunk, kMaxFallenBytes - bytes.size()));
    if (got < 0) {
      FallenRecord record;
      record.problem = "cannot be read";
      return record;
    }
    if (got == 0) break;
    bytes.append(chunk, size_t(got));
  }
  // If the part holds no '\n' at all, it is one piece of a cut line and everything goes.
  if (!wholeFirstLine) bytes.erase(0, bytes.find('\n') == std::string::npos ? bytes.size() : bytes.find('\n') + 1);
  FallenRecord record = ParseFallen(bytes);
  record.cut = cut;
  return record;
}

// Level decides first, then experience, dungeon level and gold: level 5 with 10 experience stands
// before level 4 with 900. The sort is stable, so full ties keep the order of the file. It works
// on its own copy, and the record stays as read.
std::vector<FallenHero> BestFirst(std::vector<FallenHero> heroes) {
  std::stable_sort(heroes.begin(), heroes.end(), [](const FallenHero& a, const FallenHero& b) {
    if (a.level != b.level) return a.level > b.level;
    if (a.experience != b.experience) return a.experience > b.experience;
    if (a.dungeonLevel != b.dungeonLevel) return a.dungeonLevel > b.dungeonLevel;
    return a.goldInSafe > b.goldInSafe;
  });
  return heroes;
}

std::string FallenTable(const FallenRecord& record, const std::string& path) {
  if (!record.problem.empty()) return path + ": " + record.problem + "\n";
  std::string text;
  if (record.heroes.empty()) {
    text = "No hero has fallen yet (" + path + ").\n";
  } else {
    text = "The fallen, best first (" + path + "):\n\n";
    const std::vector<FallenHero> heroes = BestFirst(record.heroes);
    struct Column {
      const char* title;
      bool right;
      std::string (*value)(const FallenHero&);
    };
    static const Column kColumns[] = {
        {"NAME", false, [](const FallenHero& h) { return h.name; }},
        {"LEVEL", true, [](const FallenHero& h) { return std::to_string(h.level); }},
        {"EXPERIENCE", true, [](const FallenHero& h) { return std::to_string(h.experience); }},
        {"IN THE SAFE", true, [](const FallenHero& h) { return std::to_string(h.goldInSafe); }},
        {"DUNGEON", true, [](const FallenHero& h) { return std::to_string(h.dungeonLevel); }},
        {"ENDED BY", false, [](const FallenHero& h) { return h.cause; }},
        {"DATE", false, [](const FallenHero& h) { return h.date; }},
    };
    // Row 0 holds the titles, so a hero's row index is also his rank, and the titles count towards
    // the column widths.
    std::vector<std::vector<std::string>> rows(1);
    for (const Column& c : kColumns) rows[0].push_back(c.title);
    for (const FallenHero& h : heroes) {
      rows.emplace_back();
      for (const Column& c : kColumns) rows.back().push_back(c.value(h));
    }
    std::vector<size_t> widths(std::size(kColumns), 0);
    for (const auto& row : rows)
      for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    // The digits of the highest rank: 12 heroes give a width of 2, and the title row gets two
    // spaces there.
    const size_t rankWidth = std::to_string(heroes.size()).size();
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string line = Padded(r == 0 ? "" : std::to_string(r), rankWidth, true);
      for (size_t i = 0; i < rows[r].size(); ++i) {
        // The last column is not padded, so lines do not end in spaces.
        const bool last = i + 1 == rows[r].size();
        line += "  " + (last ? rows[r][i] : Padded(rows[r][i], widths[i], kColumns[i].right));
      }
      text += line + "\n";
    }
  }
  // Outside the branch above, so damaged lines are reported even when no hero could be read.
  if (record.damaged > 0) {
    text += "\n" + std::to_string(record.damaged) + (record.damaged == 1 ? " damaged line" : " damaged lines") +
            " left out.\n";
  }
  // The size is spelled out in the text and has to agree with kMaxFallenBytes.
  if (record.cut) text += "\nOnly the last MiB of the file was read: the heroes who fell most lately.\n";
  return text;
}
