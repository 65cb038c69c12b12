// mirkholme-ico IN.png OUT.ico: the Windows program icon from the generated
// icon picture (a build step of the Windows build; runs on the build machine).
#include <cstdio>
#include <fstream>
#include <iterator>

#include "icon_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirkholme-ico IN.png OUT.ico\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  mirk::Picture picture;
  std::string why;
  if (!mirk::DecodePng(bytes, picture, why)) {
    std::fprintf(stderr, "mirkholme-ico: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  const std::vector<uint8_t> icon = mirk::EncodeIcon(picture);
  if (icon.empty()) {
    std::fprintf(stderr, "mirkholme-ico: %s: a square picture of 16, 32, 64, 128 or 256 pixels is needed\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(icon.data()), std::streamsize(icon.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "mirkholme-ico: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
