#pragma once
// Where the game's files are on this machine: the MEDIA it reads, the data
// folder that keeps the characters (SAVE/<NAME>.svg) and the recordings
// (SAVE/RECORDINGS/), and the settings file. Chosen once at start from the
// program's own place, the command line and the environment, never from the
// working folder: a program started from a desktop menu runs in the home
// folder.

#include <string>
#include <vector>

// What the choice depends on; ThisRun fills it from the running program.
struct FolderInputs {
  std::string executable;       // the program's own file, "" when unknown
  std::string dataDirOption;    // --data-dir
  std::string dataDirVariable;  // MIRKHOLME_DATA_DIR
  std::string userDataHome;     // files::UserDataHome()
  std::string userConfigHome;   // files::UserConfigHome()
};

// The MEDIA folder of the program `executable`: beside it, else in the
// installed data folder found from its place; when neither holds one, the
// first place looked at (`found` false). Only a program that cannot tell its
// own place ("") is left with the MEDIA of the working folder.
struct MediaPlace {
  std::string folder;
  bool found = false;
  std::vector<std::string> looked;
};
MediaPlace FindMedia(const std::string& executable);

struct GameFolders {
  // The MEDIA folder (FindMedia).
  MediaPlace media;
  // Characters and recordings.
  std::string data;
  // The settings file; "" when there is no place for one.
  std::string settings;
  // A SAVE folder beside the program, where earlier versions kept their
  // characters; "" when that is the data folder's own SAVE.
  std::string oldSave;

  std::string SaveFolder() const;
};

// The inputs of the running program, with the --data-dir it was given.
FolderInputs ThisRun(const std::string& dataDirOption);

// The order: --data-dir, then MIRKHOLME_DATA_DIR, then a portable.txt beside
// the program (data and settings kept beside it), then the user's data
// folder ($XDG_DATA_HOME/mirkholme, on Windows %APPDATA%\Mirkholme).
GameFolders ChooseFolders(const FolderInputs& inputs);

// The file in the data folder that a running game holds locked.
inline constexpr const char* kInUseFileName = "in-use.lock";

// What a second game started on a data folder that a running game holds
// says before it ends: two games on one folder would each save over the
// other's characters without a word.
std::string DataFolderInUseText(const std::string& dataFolder);

// Makes the data folder and its SAVE (owner-only) and copies the characters
// of an old SAVE beside the program (CopyOldSaves); what the player should
// know of it comes back as lines for standard error.
void PrepareDataFolder(const GameFolders& folders, std::vector<std::string>& notes);

// What CopyOldSaves did, by character name.
struct OldSavesCopy {
  std::vector<std::string> copied;
  std::vector<std::string> repaired;  // copied over a file of that name that no character could be read from
  std::vector<std::string> kept;      // a character of that name was there: left alone
  std::vector<std::string> refused;   // far larger than any character file: left alone for good
  std::vector<std::string> failed;    // could not be read or written: tried again at the next start
};

// Copies the characters in `oldSave` into `saveFolder`, once per old folder:
// never over a character that is there (only over a file that holds none, as
// an interrupted copy of an earlier version left), never moving or changing
// the old one. Each copy appears whole or not at all, however the program
// ends. `notesFile` remembers the old folders done with: all copied, or left
// alone for good. False when there was nothing to do (no old folder, no
// character in it, or copied before).
bool CopyOldSaves(const std::string& oldSave, const std::string& saveFolder, const std::string& notesFile,
                  OldSavesCopy& result);

// The lines for standard error that tell the player what was copied.
std::vector<std::string> DescribeOldSavesCopy(const std::string& oldSave, const std::string& saveFolder,
                                              const OldSavesCopy& result);
