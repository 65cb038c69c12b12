// mkmedia: writes the game's MEDIA tree from the text sources in media/.
//   mkmedia SOURCES GAMEDIR [--stamp FILE]   the whole tree under GAMEDIR/MEDIA
//   mkmedia SOURCES --sheet FILE             every picture and font on one sheet
//   mkmedia SOURCES --scene FILE             every sprite placed on a dungeon view
//   mkmedia SOURCES --icons DIR NAME         the desktop's icons, DIR/<N>x<N>/apps/NAME.png
//   mkmedia SOURCES --installer FILE         the Windows installer's page picture (BMP)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures.h"
#include "sound.h"

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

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
  if (mode == "--sheet" || mode == "--scene") {
    if (argc < 4) return Fail(mode + " needs a file name");
    const mkmedia::Image img = mode == "--sheet" ? ContactSheet(src, pictures) : Scenes(src, pictures);
    return img.Save(argv[3]) ? 0 : Fail(std::string("cannot write ") + argv[3]);
  }

  const std::filesystem::path media = std::filesystem::path(mode) / "MEDIA";
  for (const auto& p : pictures) {
    const std::filesystem::path path = media / p.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!p.image.Save(path.string())) return Fail("cannot write " + path.string());
  }
  std::vector<mkmedia::SoundOut> sounds;
  if (!mkmedia::RenderSounds(sources + "/sounds.txt", sounds, error)) return Fail(error);
  for (const auto& s : sounds) {
    const std::filesystem::path path = media / "SOUNDS" / s.name / ("sound." + s.format);
    const auto bytes = s.format == "wav" ? mkmedia::EncodeWav(s.samples) : mkmedia::EncodeMp3(s.samples);
    if (bytes.empty() || !WriteBytes(path, bytes)) return Fail("cannot write " + path.string());
  }
  mkmedia::Samples music;
  if (!mkmedia::RenderMusic(sources + "/music.txt", music, error)) return Fail(error);
  if (!WriteBytes(media / "MUSIC" / "sound.wav", mkmedia::EncodeWav(music))) return Fail("cannot write the music");

  if (argc >= 5 && std::string(argv[3]) == "--stamp") {
    std::ofstream stamp(argv[4]);
    stamp << "media written\n";
  }
  return 0;
}
