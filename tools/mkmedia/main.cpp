// mkmedia: writes the game's MEDIA tree from the text sources in media/.
//   mkmedia SOURCES GAMEDIR [--stamp FILE]   the whole tree under GAMEDIR/MEDIA
//   mkmedia SOURCES --sheet FILE             every picture and font on one sheet
//   mkmedia SOURCES --scene FILE             every sprite placed on a dungeon view
//   mkmedia SOURCES --icons DIR NAME         the desktop's icons, DIR/<N>x<N>/apps/NAME.png
//   mkmedia SOURCES --installer FILE         the Windows installer's page picture (BMP)
//   mkmedia SOURCES --web-icons DIR          the web page's icons, DIR/icon-<N>.png
//   mkmedia SOURCES --web GAMEDIR            the MEDIA tree as the web page downloads it
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures.h"
#include "sound.h"

namespace {

// A folder that cannot be made is not reported by itself: the stream then fails to open, and its
// state gives false.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& why) {
  std::fprintf(stderr, "mkmedia: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: mkmedia SOURCES GAMEDIR [--stamp FILE] | SOURCES --sheet FILE | SOURCES --scene FILE");
  const std::string sources = argv[1];
  std::string error;
  mkmedia::Sources src;
  if (!src.Load(sources, error)) return Fail(error);
  std::vector<mkmedia::Picture> pictures;
  if (!mkmedia::BuildPictures(src, pictures, error)) return Fail(error);

  const std::string mode = argv[2];
  if (mode == "--icons") {
    if (argc < 5) return Fail("--icons needs a folder and a name");
    for (const auto& [size, img] : mkmedia::DesktopIcons(src)) {
      const std::string dim = std::to_string(size) + "x" + std::to_string(size);
      const std::filesystem::path path = std::filesystem::path(argv[3]) / dim / "apps" / (std::string(argv[4]) + ".png");
      std::error_code ec;
      std::filesystem::create_directories(path.parent_path(), ec);
      if (!img.Save(path.string())) return Fail("cannot write " + path.string());
    }
    return 0;
  }
  if (mode == "--installer") {
    if (argc < 4) return Fail("--installer needs a file name");
    return mkmedia::InstallerPicture(src).SaveBmp(argv[3]) ? 0 : Fail(std::string("cannot write ") + argv[3]);
  }
  if (mode == "--web-icons") {
    if (argc < 4) return Fail("--web-icons needs a folder");
    for (const auto& [size, img] : mkmedia::WebIcons(src)) {
      const std::filesystem::path path = std::filesystem::path(argv[3]) / ("icon-" + std::to_string(size) + ".png");
      std::error_code ec;
      std::filesystem::create_directories(path.parent_path(), ec);
      if (!img.Save(path.string())) return Fail("cannot write " + path.string());
    }
    return 0;
  }
  if (mode == "--sheet" || mode == "--scene") {
    if (argc < 4) return Fail(mode + " needs a file name");
    const mkmedia::Image img = mode == "--sheet" ? ContactSheet(src, pictures) : Scenes(src, pictures);
    return img.Save(argv[3]) ? 0 : Fail(std::string("cannot write ") + argv[3]);
  }

  // --web GAMEDIR: the same tree, but the WAV sounds as MP3 beside where
  // the game looks for them, and GAMEDIR/media.txt listing what the page
  // fetches: "PATH" for a file as it is, "PATH FILE SAMPLES SKIP LEVEL" for
  // a sound the page decodes from FILE, cuts to SAMPLES after SKIP and
  // brings to the RMS LEVEL of its WAV.
  const bool web = mode == "--web";
  if (web && argc < 4) return Fail("--web needs a game folder");
  const std::filesystem::path game = web ? argv[3] : mode;
  const std::filesystem::path media = game / "MEDIA";
  std::vector<std::string> list;
  for (const auto& p : pictures) {
    const std::filesystem::path path = media / p.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!p.image.Save(path.string())) return Fail("cannot write " + path.string());
    list.push_back(p.path);
  }
  auto writeSound = [&](const std::string& folder, const std::string& format, const mkmedia::Samples& samples,
                        bool loops) {
    const std::string name = folder + "/sound." + format;
    if (web && format == "wav") {
      const mkmedia::WebSound sound = mkmedia::EncodeWebSound(samples, loops);
      const std::string file = folder + "/sound.mp3";
      if (sound.bytes.empty() || !WriteBytes(media / file, sound.bytes)) return false;
      char level[32];
      std::snprintf(level, sizeof level, "%.6f", sound.level);
      list.push_back(name + " " + file + " " + std::to_string(sound.samples) + " " + std::to_string(sound.skip) + " " +
                     level);
      return true;
    }
    const auto bytes = format == "wav" ? mkmedia::EncodeWav(samples) : mkmedia::EncodeMp3(samples);
    list.push_back(name);
    return !bytes.empty() && WriteBytes(media / name, bytes);
  };
  std::vector<mkmedia::SoundOut> sounds;
  if (!mkmedia::RenderSounds(sources + "/sounds.txt", sounds, error)) return Fail(error);
  for (const auto& s : sounds) {
    if (!writeSound("SOUNDS/" + s.name, s.format, s.samples, false)) return Fail("cannot write the sound " + s.name);
  }
  mkmedia::Samples music;
  if (!mkmedia::RenderMusic(sources + "/music.txt", music, error)) return Fail(error);
  if (!writeSound("MUSIC", "wav", music, true)) return Fail("cannot write the music");
  if (web) {
    std::sort(list.begin(), list.end());
    std::string text;
    for (const std::string& line : list) text += line + "\n";
    if (!WriteBytes(game / "media.txt", std::vector<uint8_t>(text.begin(), text.end()))) {
      return Fail("cannot write the media list");
    }
    return 0;
  }

  if (argc >= 5 && std::string(argv[3]) == "--stamp") {
    std::ofstream stamp(argv[4]);
    stamp << "media written\n";
  }
  return 0;
}
