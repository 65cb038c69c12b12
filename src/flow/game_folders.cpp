/*
 * Works out where a run finds its pictures, keeps its characters and reads its settings, then
 * makes that data folder and brings over characters from a SAVE beside the program. ThisRun
 * gathers the machine's answers into plain values, ChooseFolders picks from them and only looks at
 * the disk, and PrepareDataFolder is the step that writes. The old SAVE found by ChooseFolders is
 * handed on to CopyOldSaves, whose lists of names DescribeOldSavesCopy turns into lines for the
 * player.
 */
#include "flow/game_folders.h"

#include <algorithm>

#include "files/files.h"
#include "rules/character.h"
#include "rules/character_file.h"
#include "view/media_folder.h"

// The installed data folder as seen from the installed programs' folder
// (the build sets it from its install layout).
#ifndef MIRK_DATA_FROM_BIN
#define MIRK_DATA_FROM_BIN "../share/mirkholme"
#endif

namespace {

// The folder name under the user's data and settings homes, as each desktop
// writes its programs' folders.
#ifdef _WIN32
constexpr const char* kUserFolderName = "Mirkholme";
#else
constexpr const char* kUserFolderName = "mirkholme";
#endif

constexpr const char* kPortableMarker = "portable.txt";
constexpr const char* kSettingsName = "settings.ini";
constexpr const char* kCharacterSuffix = ".svg";
constexpr const char* kCopyNotesName = "copied-saves.txt";
// Far above any character file (232 bytes and the name).
constexpr size_t kMaxCharacterBytes = 64 * 1024;
constexpr size_t kMaxNotesBytes = 1024 * 1024;

// `relative` from `folder`, each ".." taking the folder's parent, so the
// names read as they are ("/usr/share/mirkholme", not "/usr/bin/../share").
std::string Follow(std::string folder, const std::string& relative) {
  // Takes one part between slashes per turn: from "/usr/bin", "../share/mirkholme" goes to "/usr",
  // "/usr/share", then "/usr/share/mirkholme". Empty parts and "." change nothing, so an empty
  // `relative` gives `folder` back.
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (part == "..") {
      folder = files::ParentFolder(folder);
    } else if (!part.empty() && part != ".") {
      folder = files::JoinPath(folder, part);
    }
    start = end + 1;
  }
  return folder;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A newline ends a line rather than starting another, so "a\nb\n" gives two lines, and a last line
// without its newline still counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string GameFolders::SaveFolder() const { return files::JoinPath(data, kDefaultSaveFolder); }

FolderInputs ThisRun(const std::string& dataDirOption) {
  FolderInputs inputs;
  inputs.executable = files::ExecutablePath();
  inputs.dataDirOption = dataDirOption;
  inputs.dataDirVariable = files::Environment("MIRKHOLME_DATA_DIR");
  inputs.userDataHome = files::UserDataHome();
  inputs.userConfigHome = files::UserConfigHome();
  return inputs;
}

MediaPlace FindMedia(const std::string& executable) {
  MediaPlace place;
  if (executable.empty()) {
    // Nothing else to go by: the working folder.
    place.folder = kMediaFolder;
    place.looked.push_back(kMediaFolder);
    place.found = files::IsFolder(kMediaFolder);
    return place;
  }
  const std::string programFolder = files::ParentFolder(executable);
  place.looked.push_back(files::JoinPath(programFolder, kMediaFolder));
  place.looked.push_back(files::JoinPath(Follow(programFolder, MIRK_DATA_FROM_BIN), kMediaFolder));
  // Set before the search, so that the folder is named even when neither place exists; `found`
  // alone tells whether it is there.
  place.folder = place.looked.front();
  for (const std::string& folder : place.looked) {
    if (files::IsFolder(folder)) {
      place.folder = folder;
      place.found = true;
      break;
    }
  }
  return place;
}

GameFolders ChooseFolders(const FolderInputs& in) {
  GameFolders out;
  const std::string programFolder = in.executable.empty() ? "" : files::ParentFolder(in.executable);

  out.media = FindMedia(in.executable);

  // A program that does not know its own place is never portable, since there is no folder in
  // which to look for the marker.
  const bool portableMarked =
      !programFolder.empty() && files::IsFile(files::JoinPath(programFolder, kPortableMarker));
  if (!in.dataDirOption.empty()) {
    out.data = in.dataDirOption;
  } else if (!in.dataDirVariable.empty()) {
    out.data = in.dataDirVariable;
  } else if (portableMarked) {
    out.data = programFolder;
  } else if (!in.userDataHome.empty()) {
    out.data = files::JoinPath(in.userDataHome, kUserFolderName);
  } else {
    // No home to keep anything in: beside the program, as a portable copy.
    out.data = programFolder.empty() ? "." : programFolder;
  }

  // Asks for the marker again, apart from the choice of the data folder: with portable.txt present
  // and --data-dir given, the characters go to the given folder while the settings stay beside the
  // program.
  if (portableMarked) {
    out.settings = files::JoinPath(programFolder, kSettingsName);
  } else if (!in.userConfigHome.empty()) {
    out.settings = files::JoinPath(files::JoinPath(in.userConfigHome, kUserFolderName), kSettingsName);
  }

  if (!programFolder.empty()) {
    // The two paths are compared as text. For a portable copy they are equal and there is no old
    // folder; the same folder spelled in another way gets through, and CopyOldSaves then finds
    // each character identical to itself and leaves it.
    const std::string besideProgram = files::JoinPath(programFolder, kDefaultSaveFolder);
    if (besideProgram != out.SaveFolder()) out.oldSave = besideProgram;
  }
  return out;
}

namespace {

// Whether the game could read a character from these bytes.
bool HoldsCharacter(const std::string& bytes) {
  CCharacter probe;
  return DecodeCharacterFile(probe, bytes);
}

}  // namespace

// Each old character ends in at most one of the result's lists, and an identical one in none. The
// result is cleared first and false is returned only while the lists are empty, so a caller may
// ignore it then. Only `failed` keeps the folder out of the notes and so brings on another try.
bool CopyOldSaves(const std::string& oldSave, const std::string& saveFolder, const std::string& notesFile,
                  OldSavesCopy& result) {
  result = OldSavesCopy{};
  if (oldSave.empty() || !files::IsFolder(oldSave)) return false;
  std::string notes;
  // Notes that are missing or cannot be read count as empty: the folder is gone through again, and
  // characters already there are still not overwritten.
  if (files::ReadWholeFile(notesFile, kMaxNotesBytes, notes) == files::ReadStatus::Ok) {
    for (const std::string& line : Lines(notes))
      if (line == oldSave) return false;
  }
  std::vector<std::string> names = files::ListFolder(oldSave);
  // Sorted so that the copying and the names told to the player do not depend on the order in
  // which the folder is listed.
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    // Where the suffix would begin: 5 for "HILDA.svg", which leaves the name "HILDA". The min
    // keeps the unsigned subtraction from wrapping for names shorter than the suffix; "abc" gives
    // 0 and fails the comparison below.
    const size_t suffix = file.size() - std::min(file.size(), std::string(kCharacterSuffix).size());
    const std::string name = file.substr(0, suffix);
    if (file.compare(suffix, std::string::npos, kCharacterSuffix) != 0 || !IsStorableName(name.c_str())) continue;
    const std::string from = files::JoinPath(oldSave, file);
    if (!files::IsPlainFile(from)) continue;
    std::string bytes;
    const files::ReadStatus read = files::ReadWholeFile(from, kMaxCharacterBytes, bytes);
    if (read == files::ReadStatus::TooLarge) {
      // Far larger than any character: no later start would do better.
      result.refused.push_back(name);
      continue;
    }
    if (read != files::ReadStatus::Ok) {
      result.failed.push_back(name);
      continue;
    }
    const std::string to = files::JoinPath(saveFolder, file);
    if (files::Exists(to)) {
      // The same bytes: copied before (or the very same folder).
      std::string there;
      // The limit holds here too: a file over it, or one that cannot be read, is neither identical
      // nor replaceable and ends in `kept`.
      const files::ReadStatus readThere = files::ReadWholeFile(to, kMaxCharacterBytes, there);
      if (readThere == files::ReadStatus::Ok && there == bytes) continue;
      // A file that holds no character (an empty one, where an earlier
      // version's copy was cut off) is no hero to keep.
      if (readThere == files::ReadStatus::Ok && !HoldsCharacter(there) && HoldsCharacter(bytes) &&
          files::IsPlainFile(to)) {
        if (files::ReplaceFile(to, bytes)) {
          result.repaired.push_back(name);
        } else {
          result.failed.push_back(name);
        }
        continue;
      }
      result.kept.push_back(name);
      continue;
    }
    // Reached only when nothing stood at `to`; the folder has to exist before the file can be
    // written, so the order of the two calls matters.
    if (files::MakeFolders(saveFolder, true) && files::WriteNewFile(to, bytes)) {
      result.copied.push_back(name);
    } else {
      result.failed.push_back(name);
    }
  }
  if (result.copied.empty() && result.repaired.empty() && result.kept.empty() && result.refused.empty() &&
      result.failed.empty())
    return false;
  // Once: a folder whose characters all came over, or were left alone for
  // good, is not looked at again.
  if (result.failed.empty()) {
    // Without this newline, a last line edited by hand would run together with the new folder, and
    // neither would match the whole-line comparison at the next start.
    if (!notes.empty() && notes.back() != '\n') notes += '\n';
    if (notes.empty()) notes = "# Folders whose characters were copied here; delete a line to copy again.\n";
    // The outcome is not checked: if the notes cannot be written, the next start goes through the
    // folder again and skips the copies that are still identical.
    files::ReplaceFile(notesFile, notes + oldSave + "\n");
  }
  return true;
}

std::vector<std::string> DescribeOldSavesCopy(const std::string& oldSave, const std::string& saveFolder,
                                              const OldSavesCopy& result) {
  std::vector<std::string> lines;
  // Repaired characters count as copied. One copied A and one repaired B give "copied 2
  // characters", with the remark about the damaged file after B only.
  const size_t copied = result.copied.size() + result.repaired.size();
  if (copied > 0) {
    std::string names = Joined(result.copied);
    for (const std::string& name : result.repaired)
      names += (names.empty() ? "" : ", ") + name + " (over an empty or damaged file of that name)";
    lines.push_back("copied " + std::to_string(copied) + " character" + (copied == 1 ? "" : "s") +
                    " of an earlier version from " + oldSave + " to " + saveFolder + ": " + names +
                    " (the old files stay where they were)");
  }
  if (!result.kept.empty()) {
    lines.push_back("not copied from " + oldSave + ", " + saveFolder + " has its own: " + Joined(result.kept));
  }
  if (!result.refused.empty()) {
    lines.push_back("not copied from " + oldSave + ", far too large for a character: " + Joined(result.refused));
  }
  if (!result.failed.empty()) {
    lines.push_back("could not copy from " + oldSave + " to " + saveFolder + ": " + Joined(result.failed) +
                    " (tried again at the next start)");
  }
  return lines;
}

std::string DataFolderInUseText(const std::string& dataFolder) {
  return "Mirkholme is already running with the data folder\n" + dataFolder +
         "\n\nOne game at a time keeps its characters there, so that no save\n"
         "overwrites another's. End the other game first, or start this one\n"
         "with --data-dir and a folder of its own.";
}

void PrepareDataFolder(const GameFolders& folders, std::vector<std::string>& notes) {
  const std::string save = folders.SaveFolder();
  // A failure here costs the saving of characters, not the start: one line is added and the
  // copying is skipped, as it would have nowhere to write.
  if (!files::MakeFolders(folders.data, true) || !files::MakeFolders(save, true)) {
    notes.push_back("cannot make the data folder " + save + ": characters cannot be saved");
    return;
  }
  OldSavesCopy copy;
  // False adds no line, so a start with no old characters to deal with says nothing about them.
  if (CopyOldSaves(folders.oldSave, save, files::JoinPath(folders.data, kCopyNotesName), copy)) {
    for (const std::string& line : DescribeOldSavesCopy(folders.oldSave, save, copy)) notes.push_back(line);
  }
}
