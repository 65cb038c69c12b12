#include "rules/character_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/character.h"
#include "save_folder.h"

namespace {

namespace fs = std::filesystem;

// Every stored field gets its own value, so a field in the wrong place shows.
void FillDistinct(CCharacter& c, const char* name) {
  std::strcpy(c.name, name);
  int32_t* fields[] = {&c.strength, &c.constitution, &c.intelligence, &c.dexterity, &c.wisdom, &c.charisma,
                       &c.hitPoints, &c.hitPointsMax, &c.spellUnits, &c.spellUnitsMax, &c.experience, &c.gold,
                       &c.goldInSafe, &c.level, &c.posX, &c.posY, &c.posZ};
  int32_t value = 101;
  for (int32_t* field : fields) *field = value++;
  c.experience = -123456789;  // negative values keep their two's complement
  c.gold = 0x7FFFFFFF;
  for (int i = 0; i < ITEM_ENTRIES; ++i) c.items[i] = 1000 + i;
  for (int i = 0; i < EFFECT_ENTRIES; ++i) c.effects[i] = -2000 - i;
}

// `c` filled as FillDistinct does under `name` and saved into `folder`:
// the file's bytes ("" when it could not be written).
std::string SaveDistinct(CCharacter& c, const char* name, const std::string& folder) {
  FillDistinct(c, name);
  if (!WriteCharacterFile(c, folder)) {
    ADD_FAILURE() << name << " was not written";
    return "";
  }
  return ReadBytes(folder + "/" + name + ".svg");
}

int32_t LittleEndianAt(const std::string& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return static_cast<int32_t>(u);
}

std::string LittleEndian(int32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
  return out;
}

TEST(CharacterFile, ByteLayout) {
  CScratchFolder dir;
  CCharacter c;
  const std::string bytes = SaveDistinct(c, "AB", dir.path);
  ASSERT_EQ(bytes.size(), 234u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x02\x00\x00\x00" "AB", 6));
  EXPECT_EQ(LittleEndianAt(bytes, 6), c.strength);
  const struct { size_t offset; int32_t value; } fields[] = {
      {6, c.strength},          {10, c.constitution}, {14, c.intelligence}, {18, c.dexterity},
      {22, c.wisdom},           {26, c.charisma},     {30, c.hitPoints},    {34, c.hitPointsMax},
      {38, c.spellUnits},       {42, c.spellUnitsMax}, {46, c.experience},  {50, c.gold},
      {54, c.goldInSafe},       {58, c.level},        {62, c.posX},         {66, c.posY},
      {70, c.posZ},             {74, c.items[0]},     {74 + 76, c.items[19]}, {154, c.effects[0]},
      {154 + 76, c.effects[19]},
  };
  for (const auto& f : fields) EXPECT_EQ(LittleEndianAt(bytes, f.offset), f.value) << "offset " << f.offset;
  EXPECT_EQ(bytes.substr(46, 4), std::string("\xEB\x32\xA4\xF8", 4)) << "-123456789, low byte first";
  EXPECT_FALSE(fs::exists(dir.path + "/AB.svg.tmp")) << "no temporary file is left behind";
}

TEST(CharacterFile, RoundTripKeepsEverySavedField) {
  for (const char* name : {"A", "BRUM", "Z9Z9Z9Z9Z9Z9Z9Z9Z9Z"}) {
    CScratchFolder dir;
    CCharacter saved;
    FillDistinct(saved, name);
    saved.posZ = 0;  // saved at the inn
    ASSERT_TRUE(WriteCharacterFile(saved, dir.path)) << name;
    EXPECT_EQ(fs::file_size(dir.path + "/" + name + ".svg"), 232 + std::strlen(name));

    CCharacter read;
    read.ResetCharacter();
    std::strcpy(read.name, name);
    read.dangerLevel = 7;
    read.commandFlags[CMD_CAST] = 1;
    ASSERT_TRUE(ReadCharacterFile(read, name, dir.path)) << name;
    std::vector<int64_t> expected = Snapshot(saved);
    std::vector<int64_t> actual = Snapshot(read);
    // Working values are not in the file: they stay as the reader had them.
    EXPECT_EQ(read.dangerLevel, 7);
    EXPECT_EQ(read.commandFlags[CMD_CAST], 1);
    EXPECT_EQ(read.posZ, 0);
    read.dangerLevel = saved.dangerLevel;
    read.commandFlags[CMD_CAST] = 0;
    std::memcpy(read.textBuffer, saved.textBuffer, sizeof read.textBuffer);
    EXPECT_EQ(Snapshot(read), Snapshot(saved)) << name;
  }
}

TEST(CharacterFile, RefusedFilesLeaveTheRecordUnchanged) {
  const std::string tail(228, '\x01');
  const struct { const char* what; std::string bytes; } refused[] = {
      {"length 25", LittleEndian(25) + std::string(25, 'A') + tail},
      {"length 20", LittleEndian(20) + std::string(20, 'A') + tail},
      {"negative length", LittleEndian(-1) + tail},
      {"empty name", LittleEndian(0) + tail},
      {"empty file", ""},
      {"length cut short", std::string("\x02\x00", 2)},
      {"name with a slash", LittleEndian(4) + "A/../" + tail},
      {"name with a dot", LittleEndian(4) + "AB.C" + tail},
      {"lower-case name", LittleEndian(4) + "brum" + tail},
      {"name with a terminator", LittleEndian(4) + std::string("AB\0C", 4) + tail},
      {"name cut short", LittleEndian(8) + "ABC"},
  };
  for (const auto& r : refused) {
    CScratchFolder dir;
    WriteBytes(dir.path + "/ODO.svg", r.bytes);
    CCharacter c;
    std::strcpy(c.name, "ODO");
    c.gold = 55;
    const auto before = Snapshot(c);
    EXPECT_FALSE(ReadCharacterFile(c, "ODO", dir.path)) << r.what;
    EXPECT_EQ(Snapshot(c), before) << r.what;
  }
}

TEST(CharacterFile, NamesThatCannotBecomePathsAreRefused) {
  CScratchFolder dir;
  WriteBytes(dir.path + "/X.svg", "");
  for (const char* name : {"", "../X", "A/B", "A.B", "odo", "ABCDEFGHIJKLMNOPQRST", "A B"}) {
    CCharacter c;
    if (std::strlen(name) < sizeof c.name) {
      std::strcpy(c.name, name);
    } else {
      std::memcpy(c.name, name, sizeof c.name);  // filled to the end, no terminator
    }
    const auto before = Snapshot(c);
    EXPECT_FALSE(WriteCharacterFile(c, dir.path)) << '"' << name << '"';
    EXPECT_FALSE(ReadCharacterFile(c, name, dir.path)) << '"' << name << '"';
    EXPECT_EQ(Snapshot(c), before) << '"' << name << '"';
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "nothing written";
  EXPECT_FALSE(ReadCharacterFile(*std::make_unique<CCharacter>(), nullptr, dir.path));
  EXPECT_FALSE(ReadCharacterFile(*std::make_unique<CCharacter>(), "NOBODY", dir.path)) << "no such file";
}

TEST(CharacterFile, ShortFilesAreReadAsFarAsTheyGo) {
  CScratchFolder dir;
  CCharacter saved;
  const std::string full = SaveDistinct(saved, "BRUM", dir.path);
  ASSERT_FALSE(full.empty());

  // 100 bytes: name, the 17 fields (ending at byte 76), items 0..5 (up to
  // byte 100). 102 bytes: item 6 is cut in the middle and counts as missing.
  for (size_t length : {size_t{100}, size_t{102}}) {
    WriteBytes(dir.path + "/BRUM.svg", full.substr(0, length));
    CCharacter c;
    c.ResetCharacter();
    std::strcpy(c.name, "BRUM");
    ASSERT_TRUE(ReadCharacterFile(c, "BRUM", dir.path)) << length;
    EXPECT_EQ(c.strength, saved.strength);
    EXPECT_EQ(c.experience, saved.experience);
    EXPECT_EQ(c.posZ, saved.posZ);
    for (int i = 0; i < ITEM_ENTRIES; ++i) EXPECT_EQ(c.items[i], i < 6 ? saved.items[i] : 0) << length << " item " << i;
    for (int32_t effect : c.effects) EXPECT_EQ(effect, 0) << length;
  }

  // Only the name: everything else keeps what reset and name entry gave it.
  WriteBytes(dir.path + "/BRUM.svg", full.substr(0, 8));
  CCharacter c;
  c.ResetCharacter();
  std::strcpy(c.name, "BRUM");
  const auto before = Snapshot(c);
  ASSERT_TRUE(ReadCharacterFile(c, "BRUM", dir.path));
  EXPECT_EQ(Snapshot(c), before);
}

TEST(CharacterFile, MissingSaveFolderIsCreated) {
  CScratchFolder dir;
  const std::string save = dir.path + "/SAVE";
  CCharacter c;
  ASSERT_TRUE(WriteCharacterFile(c, save));
  EXPECT_TRUE(fs::is_directory(save));
  EXPECT_EQ(fs::file_size(save + "/BRUM.svg"), 236u);

  // A save folder path that is a file cannot be made: reported, not hidden.
  WriteBytes(dir.path + "/FILE", "x");
  EXPECT_FALSE(WriteCharacterFile(c, dir.path + "/FILE"));
}

// An old file, then a save that cannot complete: the old file stays whole.
class FailedSave : public testing::Test {
 protected:
  void SetUp() override {
    oldBytes = SaveDistinct(old, "ODO", dir.path);
    ASSERT_FALSE(oldBytes.empty());
    FillDistinct(changed, "ODO");
    changed.gold = 1;
    changed.posX = 2;
  }
  void ExpectOldFileIntact() {
    EXPECT_EQ(ReadBytes(dir.path + "/ODO.svg"), oldBytes);
    CCharacter c;
    std::strcpy(c.name, "ODO");
    ASSERT_TRUE(ReadCharacterFile(c, "ODO", dir.path));
    EXPECT_EQ(c.gold, old.gold);
  }

  // The save's temporary files left in the folder.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ODO.svg.", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
        found.push_back(name);
    }
    return found;
  }

  CScratchFolder dir;
  CCharacter old;
  CCharacter changed;
  std::string oldBytes;
};

// Folder rights, links and FIFOs as POSIX has them.
#ifndef _WIN32
TEST_F(FailedSave, ReadOnlyFolder) {
  ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
  if (::geteuid() != 0) {
    EXPECT_FALSE(WriteCharacterFile(changed, dir.path));
  } else {
    // Root ignores folder rights: save as an ordinary user in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(WriteCharacterFile(changed, dir.path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save claimed success; 3: could not drop rights";
  }
  ::chmod(dir.path.c_str(), 0755);
  ExpectOldFileIntact();
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(FailedSave, PlantedFilesAndLinksCannotRedirectTheSave) {
  // Whatever stands where a temporary file might go is not ours: a link to a
  // file elsewhere and a folder. The save writes its own new file instead.
  const std::string victim = dir.path + "/victim.txt";
  WriteBytes(victim, "keep me");
  ASSERT_EQ(::symlink(victim.c_str(), (dir.path + "/ODO.svg.tmp").c_str()), 0);
  fs::create_directories(dir.path + "/ODO.svg.KEEPKEEP.tmp/KEEP");
  ASSERT_TRUE(WriteCharacterFile(changed, dir.path));
  EXPECT_EQ(ReadBytes(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir.path + "/ODO.svg.tmp"));
  EXPECT_TRUE(fs::exists(dir.path + "/ODO.svg.KEEPKEEP.tmp/KEEP")) << "a save removes only its own files";
  CCharacter c;
  ASSERT_TRUE(ReadCharacterFile(c, "ODO", dir.path));
  EXPECT_EQ(c.gold, 1);
  EXPECT_EQ(fs::file_size(dir.path + "/ODO.svg"), 235u);
}

TEST_F(FailedSave, AFifoIsRefusedAtOnceNotWaitedOn) {
  const std::string path = dir.path + "/PIPE.svg";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  CCharacter c;
  std::strcpy(c.name, "PIPE");
  const auto before = Snapshot(c);
  ::alarm(10);  // a read that blocked would end the test here
  EXPECT_FALSE(ReadCharacterFile(c, "PIPE", dir.path));
  ::alarm(0);
  EXPECT_EQ(Snapshot(c), before);
}
#endif

TEST_F(FailedSave, CrashBetweenWriteAndRename) {
  std::string temp;
  ASSERT_TRUE(WriteCharacterTemp(changed, dir.path, temp));
  // The program stops here: the new bytes are on disk, not yet in place.
  EXPECT_TRUE(fs::exists(temp));
  ExpectOldFileIntact();

  // The next save replaces the old file and clears away the leftover, once
  // it is old enough that no other save can still own it.
  fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(WriteCharacterFile(changed, dir.path));
  CCharacter c;
  std::strcpy(c.name, "ODO");
  ASSERT_TRUE(ReadCharacterFile(c, "ODO", dir.path));
  EXPECT_EQ(c.gold, 1);
  EXPECT_EQ(c.posX, 2);
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
