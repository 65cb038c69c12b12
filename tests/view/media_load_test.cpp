// Loading the media catalogue: its order, and a game that goes on without
// its files.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "shell/media_check.h"
#include "view/test_view.h"
#include "view/view_fixture.h"

namespace {

// Copies the paths in the order the backend recorded them, without sorting or merging, so a file
// loaded twice shows up twice and a comparison with a fixed list checks both order and count.
std::vector<std::string> LoadedPaths(const CRecordingSoundBackend& sound) {
  std::vector<std::string> paths;
  for (const auto& load : sound.Loads()) paths.push_back(load.path);
  return paths;
}

// The harness has done its loading by the time its constructor returns, so the record is read
// without running a frame.
TEST(MediaLoad, SoundsLoadInTheirOrderAfterTheTitleMusicAndGong) {
  GameHarness h;
  const std::vector<std::string> expected = {
      "MEDIA/MUSIC/sound.wav",           "MEDIA/SOUNDS/GONG/sound.wav",     "MEDIA/SOUNDS/TELEPORT/sound.wav",
      "MEDIA/SOUNDS/ELEVATOR/sound.wav", "MEDIA/SOUNDS/GRAYCUBE/sound.wav", "MEDIA/SOUNDS/THRONE/sound.wav",
      "MEDIA/SOUNDS/BOX/sound.mp3",      "MEDIA/SOUNDS/BOLT/sound.mp3",     "MEDIA/SOUNDS/PIT/sound.mp3",
      "MEDIA/SOUNDS/FIRE/sound.wav",
  };
  // Comparing whole lists also fails on an extra or a missing load, not just on a wrong order.
  EXPECT_EQ(LoadedPaths(h.sound), expected);
  EXPECT_TRUE(h.sound.Loads()[0].loop);
  // Index 0 is the title music, which is the one load that must loop; the effects from index 1 on
  // must play once.
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_FALSE(h.sound.Loads()[i].loop);
}

// A folder holding only the given files of the game's MEDIA, made the
// working folder for the test's life.
class PartialMedia {
 public:
  // Both paths are set by their member initialisers before this body runs, so `here` still names
  // the folder the tests started in, and the files are copied from there.
  explicit PartialMedia(const std::vector<std::string>& keep) {
    std::filesystem::create_directories(root);
    for (const std::string& file : keep) {
      // copy_file makes no folders, so the parent has to exist first. A folder that is already
      // there, as for the second font, is no error.
      std::filesystem::create_directories((root / file).parent_path());
      std::filesystem::copy_file(here / file, root / file);
    }
    // The switch comes last: if a copy throws, the destructor does not run, and the working folder
    // has not been changed yet.
    std::filesystem::current_path(root);
  }
  ~PartialMedia() {
    // Leave the folder before removing it, since some systems refuse to delete a working folder,
    // and later tests open their files relative to the old one.
    std::filesystem::current_path(here);
    std::error_code error;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(root, error);
  }

 private:
  const std::filesystem::path here = std::filesystem::current_path();
  // A random part in the name, not the process number: under Node every
  // program has the same one, and other builds' tests run at the same time.
  const std::filesystem::path root = files::MakeScratchFolder("mirk_partmedia");
};

// The smallest set with which the game starts. One test keeps all four and loses everything else;
// another takes them away one at a time.
const std::vector<std::string> kScreenFiles = {"MEDIA/IMAGES/TITLE/image.png", "MEDIA/FONTS/plain.png",
                                               "MEDIA/FONTS/invert.png", "MEDIA/FONTS/blue.png"};

// Steps on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MediaLoad, MissingFilesAreNamedOnceAndTheGameGoesOn) {
  // Must stand before the harness, whose constructor loads from the working folder. Being declared
  // first, it is also destroyed last, after the game is gone.
  PartialMedia media(kScreenFiles);
  // Capture starts before the harness is built because the messages are written during its
  // construction.
  testing::internal::CaptureStderr();
  GameHarness h;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(h.app.ErrorText().empty()) << h.app.ErrorText();
  // Shared files (the gems strip, the white fountain) are named once too.
  for (const char* path : {"MEDIA/IMAGES/GEMS/animation.png", "MEDIA/IMAGES/FOUNTAIN/WHITE/image.png",
                           "MEDIA/IMAGES/walls.png", "MEDIA/SOUNDS/PIT/sound.mp3", "MEDIA/MUSIC/sound.wav",
                           "MEDIA/IMAGES/DRAGON/image.png"}) {
    // The text around the path pins the whole name, and a count of exactly 1 rules out both
    // silence and a repeated message.
    EXPECT_EQ(Count(err, std::string("media file ") + path + " is missing;"), 1u) << path;
  }
  // The files that were kept must not be reported; these two words cover all four paths.
  EXPECT_EQ(Count(err, "TITLE"), 0u);
  EXPECT_EQ(Count(err, "FONTS"), 0u);
  // Empty pictures draw nothing; the whole way into play still works.
  h.NewCharacter("GHOST");
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  // Apart from the title and fonts no picture is in the folder, so the sprite shown here has
  // nothing to draw, and the ten frames must get through that.
  h.view().ShowSprite(SPRITE_THRONE, -4, 4);
  for (int i = 0; i < 10; ++i) h.Frame();
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST(MediaLoad, WithoutTheTitleOrAFontTheGameCannotStart) {
  for (const std::string& lost : kScreenFiles) {
    SCOPED_TRACE(lost);
    std::vector<std::string> keep = kScreenFiles;
    keep.erase(std::find(keep.begin(), keep.end(), lost));
    // Built anew in each pass. The previous one has restored the working folder by then, so `here`
    // is the game's folder again.
    PartialMedia media(keep);
    testing::internal::CaptureStderr();
    GameHarness h;
    const std::string err = testing::internal::GetCapturedStderr();
    // Unlike the other media, a lost screen file sets the error text, and the text names that very
    // file. The line on stderr is still written once.
    EXPECT_EQ(h.app.ErrorText(), "Missing or incorrect file: \"" + lost + "\". Please install the game again.");
    EXPECT_EQ(Count(err, "media file " + lost + " is missing;"), 1u);
  }
}

TEST(MediaLoad, DamagedFilesAreNamedInTheGamesWords) {
  PartialMedia media(kScreenFiles);
  // Relative paths now lead into the scratch folder, so the game's own media stay untouched. An
  // ofstream makes no folders, hence these two calls.
  std::filesystem::create_directories("MEDIA/SOUNDS/BOLT");
  std::filesystem::create_directories("MEDIA/IMAGES/HELP");
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the harness reads them.
  std::ofstream("MEDIA/SOUNDS/BOLT/sound.mp3", std::ios::binary) << std::string(3000, '\x5A');
  // The eight signature bytes are those of a real PNG, so a look at the signature alone would
  // accept this file; the damage shows only in what follows.
  std::ofstream("MEDIA/IMAGES/HELP/image.png", std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
  testing::internal::CaptureStderr();
  GameHarness h;
  const std::string err = testing::internal::GetCapturedStderr();
  // The match stops at the opening bracket, leaving the reason inside it free to change.
  EXPECT_EQ(Count(err, "media file MEDIA/SOUNDS/BOLT/sound.mp3 is damaged ("), 1u) << err;
  EXPECT_EQ(Count(err, "media file MEDIA/IMAGES/HELP/image.png is damaged ("), 1u) << err;
  EXPECT_EQ(Count(err, "libpng"), 0u) << "the decoder's own words stay out";
}

std::string FileBytes(const std::string& path) {
  // Binary mode keeps Windows from translating line ends. A file that cannot be opened gives an
  // empty string, which the size checks in the test below catch.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MediaCheck, SoundFilesAreWholeCutOrDamaged) {
  const std::string wav = FileBytes("MEDIA/SOUNDS/GONG/sound.wav");
  const std::string mp3 = FileBytes("MEDIA/SOUNDS/BOLT/sound.mp3");
  ASSERT_GT(wav.size(), 1000u);
  ASSERT_GT(mp3.size(), 1000u);
  // The length 10 is given because the header holds zero bytes that would end a plain literal. Its
  // last byte says 5, matching the five x's, so the first frame starts at byte 15.
  std::string id3 = std::string("ID3\x03\0\0\0\0\0\x05", 10) + "xxxxx" + mp3;
  std::string broken = mp3;
  // The zeros push the later frames 64 bytes away from where the frame lengths before them lead.
  broken.insert(broken.size() / 2, 64, '\0');
  std::string dataFirst = wav;
  // Offset 12 is the name of the first part: "RIFF", a four-byte size and "WAVE" come before it.
  dataFirst.replace(12, 4, "LIST");  // the format part no longer names itself
  // A last part of odd length whose pad byte is missing: the walk ends at
  // the end of the file, not one byte past it.
  const std::string unpadded("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
                             "junk\x03\0\0\0abc",
                             47);
  // An empty problem means a whole sound. The 47 bytes of `unpadded` are 12 for the file header, 8
  // + 16 for the format and 8 + 3 for the last part, whose odd length calls for a pad byte that is
  // not there.
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"whole WAV", wav, ""},
      {"whole MP3", mp3, ""},
      {"MP3 after an ID3 tag", id3, ""},
      {"MP3 with an ID3v1 tag at the end", mp3 + "TAG" + std::string(125, ' '), ""},
      {"WAV cut short", wav.substr(0, wav.size() / 2), "cut short"},
      {"MP3 cut short", mp3.substr(0, mp3.size() / 2 + 1), "cut short"},
      {"MP3 broken inside", broken, "damaged (broken between its frames)"},
      {"WAV without its format", dataFirst, "damaged (sound data before its format)"},
      {"WAV ending in a part without its pad byte", unpadded, "damaged (no sound data)"},
      {"noise", std::string(4000, '\x33'), "damaged (neither a WAV nor an MP3 sound)"},
      {"empty", "", "damaged (neither a WAV nor an MP3 sound)"},
  };
  for (const auto& c : cases) {
    // The size is passed along with the pointer because the bytes contain zeros. For the empty
    // case it is 0, which must give a problem text too.
    EXPECT_EQ(SoundBytesProblem(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.problem)
        << c.what;
  }
  // Checks by path have their own answers: no file, something that is not a file, and an empty
  // text for a good picture.
  EXPECT_EQ(SoundFileProblem("MEDIA/SOUNDS/NONE/sound.wav"), "missing");
  EXPECT_EQ(PictureFileProblem("MEDIA/IMAGES"), "not a regular file");
  EXPECT_EQ(PictureFileProblem("MEDIA/IMAGES/walls.png"), "");
}

}  // namespace
