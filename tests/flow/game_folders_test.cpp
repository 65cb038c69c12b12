// Where the game finds its media and keeps its data, and the characters of
// earlier versions copied over: never over one that is there, once.
#include "flow/game_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rules/save_folder.h"

namespace {

namespace fs = std::filesystem;

// The folder the game keeps in the user's data and settings homes.
#ifdef _WIN32
constexpr const char* kUserFolder = "/Mirkholme";
#else
constexpr const char* kUserFolder = "/mirkholme";
#endif

// A machine in a scratch folder: an installed prefix, a home, a game folder.
struct Machine {
  CScratchFolder scratch;
  std::string root = scratch.path;
  std::string installed = root + "/prefix/bin/mirkholme";
  std::string gameFolder = root + "/build/game";
  std::string built = gameFolder + "/mirkholme-windowed";

  Machine() {
    fs::create_directories(root + "/prefix/bin");
    fs::create_directories(root + "/prefix/share/mirkholme/MEDIA");
    fs::create_directories(gameFolder + "/MEDIA");
  }
  FolderInputs Inputs(const std::string& executable) const {
    FolderInputs in;
    in.executable = executable;
    in.userDataHome = root + "/home/.local/share";
    in.userConfigHome = root + "/home/.config";
    return in;
  }
};

TEST(GameFolders, MediaBesideTheProgramElseInTheInstalledDataFolder) {
  Machine m;
  EXPECT_EQ(FindMedia(m.built).folder, m.gameFolder + "/MEDIA");
  const MediaPlace installed = FindMedia(m.installed);
  EXPECT_TRUE(installed.found);
  EXPECT_EQ(installed.folder, m.root + "/prefix/share/mirkholme/MEDIA");

  // A program without media names the place beside it, never the working folder.
  fs::remove_all(m.root + "/prefix/share");
  const MediaPlace none = FindMedia(m.installed);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.folder, m.root + "/prefix/bin/MEDIA");
  ASSERT_EQ(none.looked.size(), 2u);
  EXPECT_EQ(none.looked[1], m.root + "/prefix/share/mirkholme/MEDIA");
  // A program that cannot tell where it is (a browser page) has only the
  // working folder to go by.
  const MediaPlace unplaced = FindMedia("");
  EXPECT_EQ(unplaced.folder, "MEDIA");
  EXPECT_EQ(unplaced.looked, std::vector<std::string>{"MEDIA"});
  EXPECT_EQ(unplaced.found, fs::is_directory("MEDIA"));
}

TEST(GameFolders, DataFolderOrderOptionVariablePortableHome) {
  Machine m;
  FolderInputs in = m.Inputs(m.built);
  GameFolders f = ChooseFolders(in);
  EXPECT_EQ(f.data, m.root + "/home/.local/share" + kUserFolder);
  EXPECT_EQ(f.SaveFolder(), m.root + "/home/.local/share" + kUserFolder + "/SAVE");
  EXPECT_EQ(f.settings, m.root + "/home/.config" + kUserFolder + "/settings.ini");
  EXPECT_EQ(f.oldSave, m.gameFolder + "/SAVE");

  WriteBytes(m.gameFolder + "/portable.txt", "");
  f = ChooseFolders(in);
  EXPECT_EQ(f.data, m.gameFolder);
  EXPECT_EQ(f.settings, m.gameFolder + "/settings.ini");
  EXPECT_EQ(f.oldSave, "");  // its SAVE is the data folder's own

  in.dataDirVariable = m.root + "/variable";
  EXPECT_EQ(ChooseFolders(in).data, m.root + "/variable");
  EXPECT_EQ(ChooseFolders(in).oldSave, m.gameFolder + "/SAVE");
  in.dataDirOption = m.root + "/option";
  EXPECT_EQ(ChooseFolders(in).data, m.root + "/option");

  // No home at all: beside the program.
  FolderInputs homeless = m.Inputs(m.installed);
  homeless.userDataHome.clear();
  homeless.userConfigHome.clear();
  f = ChooseFolders(homeless);
  EXPECT_EQ(f.data, m.root + "/prefix/bin");
  EXPECT_EQ(f.settings, "");
}

TEST(GameFolders, PreparingMakesTheDataFolderOwnerOnly) {
  Machine m;
  const GameFolders f = ChooseFolders(m.Inputs(m.installed));
  std::vector<std::string> notes;
  PrepareDataFolder(f, notes);
  EXPECT_TRUE(notes.empty());
  for (const std::string& folder : {f.data, f.SaveFolder()}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
#ifndef _WIN32  // Windows keeps rights in access lists, not in the mode
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
#endif
  }
}

TEST(GameFolders, OldCharactersAreCopiedNeverOverwrittenAndOnlyOnce) {
  Machine m;
  const std::string old = m.gameFolder + "/SAVE";
  const std::string save = m.root + "/data/SAVE";
  const std::string notes = m.root + "/data/copied-saves.txt";
  fs::create_directories(old);
  fs::create_directories(save);
  WriteBytes(old + "/ARWEN.svg", "old arwen");
  WriteBytes(old + "/BORIN.svg", "old borin");
  WriteBytes(save + "/BORIN.svg", "new borin");
  WriteBytes(old + "/CARA.svg", "cara");
  WriteBytes(save + "/CARA.svg", "cara");  // copied before: nothing to say
  WriteBytes(old + "/notes.txt", "not a character");
  WriteBytes(old + "/lower.svg", "not a stored name");
  fs::create_directories(old + "/RECORDINGS");
  std::error_code linkError;  // where links cannot be made, there is none to copy either
  fs::create_symlink(m.root + "/elsewhere", old + "/LINKED.svg", linkError);

  OldSavesCopy copy;
  ASSERT_TRUE(CopyOldSaves(old, save, notes, copy));
  EXPECT_EQ(copy.copied, std::vector<std::string>{"ARWEN"});
  EXPECT_EQ(copy.kept, std::vector<std::string>{"BORIN"});
  EXPECT_TRUE(copy.failed.empty());
  EXPECT_EQ(ReadBytes(save + "/ARWEN.svg"), "old arwen");
  EXPECT_EQ(ReadBytes(save + "/BORIN.svg"), "new borin");
  EXPECT_EQ(ReadBytes(old + "/ARWEN.svg"), "old arwen");  // copied, not moved
  EXPECT_FALSE(fs::exists(save + "/lower.svg"));
  EXPECT_FALSE(fs::exists(save + "/notes.txt"));
  EXPECT_FALSE(fs::exists(save + "/LINKED.svg"));
  const std::vector<std::string> said = DescribeOldSavesCopy(old, save, copy);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("copied 1 character of an earlier version from " + old + " to " + save + ": ARWEN"),
            std::string::npos)
      << said[0];
  EXPECT_NE(said[1].find(save + " has its own: BORIN"), std::string::npos) << said[1];

  // Once: a new file in the old folder later is not copied, nothing is said.
  WriteBytes(old + "/DAIN.svg", "dain");
  fs::remove(save + "/ARWEN.svg");
  EXPECT_FALSE(CopyOldSaves(old, save, notes, copy));
  EXPECT_FALSE(fs::exists(save + "/DAIN.svg"));
  EXPECT_FALSE(fs::exists(save + "/ARWEN.svg"));

  // Another old folder is its own first time.
  const std::string other = m.root + "/other/SAVE";
  fs::create_directories(other);
  WriteBytes(other + "/EOWYN.svg", "eowyn");
  ASSERT_TRUE(CopyOldSaves(other, save, notes, copy));
  EXPECT_EQ(copy.copied, std::vector<std::string>{"EOWYN"});

  // The same folder as the new one, and a folder with no character: nothing.
  EXPECT_FALSE(CopyOldSaves(save, save, m.root + "/data/none.txt", copy));
  EXPECT_FALSE(CopyOldSaves(old + "/RECORDINGS", save, m.root + "/data/none.txt", copy));
  EXPECT_FALSE(fs::exists(m.root + "/data/none.txt"));
}

// What the copy of an earlier version's characters does with files that
// are no character: an empty one in the data folder (a copy of an earlier
// version cut off there) gives way to the old character; an old file far
// too large for one is named once and never tried again.
TEST(GameFolders, AnEmptyCopyGivesWayAndAHugeFileIsNamedOnce) {
  Machine m;
  const std::string old = m.gameFolder + "/SAVE";
  const std::string save = m.root + "/data/SAVE";
  const std::string notes = m.root + "/data/copied-saves.txt";
  fs::create_directories(old);
  fs::create_directories(save);
  std::string odo = std::string("\3\0\0\0ODO", 7) + std::string(228, '\1');
  WriteBytes(old + "/ODO.svg", odo);
  WriteBytes(save + "/ODO.svg", "");
  WriteBytes(old + "/HUGE.svg", std::string(100 * 1024, '\0'));

  OldSavesCopy copy;
  ASSERT_TRUE(CopyOldSaves(old, save, notes, copy));
  EXPECT_EQ(copy.repaired, std::vector<std::string>{"ODO"});
  EXPECT_EQ(copy.refused, std::vector<std::string>{"HUGE"});
  EXPECT_TRUE(copy.kept.empty());
  EXPECT_TRUE(copy.failed.empty());
  EXPECT_EQ(ReadBytes(save + "/ODO.svg"), odo);
  EXPECT_FALSE(fs::exists(save + "/HUGE.svg"));
  const std::vector<std::string> said = DescribeOldSavesCopy(old, save, copy);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find(": ODO (over an empty or damaged file of that name)"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("far too large for a character: HUGE"), std::string::npos) << said[1];
  // Done with: the next start says nothing.
  EXPECT_FALSE(CopyOldSaves(old, save, notes, copy));
}

TEST(GameFolders, PreparingCopiesOldCharactersIntoTheNewSave) {
  Machine m;
  fs::create_directories(m.gameFolder + "/SAVE");
  WriteBytes(m.gameFolder + "/SAVE/HERO.svg", "hero");
  const GameFolders f = ChooseFolders(m.Inputs(m.built));
  std::vector<std::string> notes;
  PrepareDataFolder(f, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(ReadBytes(f.SaveFolder() + "/HERO.svg"), "hero");
  notes.clear();
  PrepareDataFolder(f, notes);
  EXPECT_TRUE(notes.empty());
}

}  // namespace
