// tv_imgfix <dir>: writes one texture file of every payload kind into dir (the seed
// corpus of the image decoder's fuzzer).
#include "imgfix.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tv_imgfix <directory>\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using namespace imgfix;
  const Bytes rgba = Pattern(8, 8, 200);
  Bytes indices(64), palette(1024);
  for (int i = 0; i < 64; ++i) indices[i] = static_cast<uint8_t>(i * 3);
  for (int i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(i * 7);
  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"packed32_zlib", Packed32(rgba, 8, 8)},
      {"packed32_lzma", Packed32(rgba, 8, 8, true)},
      {"packed8_zlib", Packed8(indices, palette, 8, 8)},
      {"packed8_lzma", Packed8(indices, palette, 8, 8, k8BitA, true)},
      {"webp_lossless", PackedWebp(rgba, 8, 8)},
      {"webp_lossy", PackedWebp(rgba, 8, 8, 80)},
      {"cube", PackedCube(Pattern(24, 4), 4)},
      {"colour_alpha", PackedColourAlpha(rgba, 8, 8)},
      {"tga_raw", Tga(rgba, 8, 8, false)},
      {"tga_rle", Tga(rgba, 8, 8, true)},
  };
  for (const auto& f : files) {
    // The fuzzer reads byte 0 as the kind of name: 1 gives a ".tga" name.
    Bytes input;
    input.push_back(std::string(f.name).rfind("tga", 0) == 0 ? 1 : 0);
    input.insert(input.end(), f.bytes.begin(), f.bytes.end());
    std::ofstream out(dir / f.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    if (!out) {
      fprintf(stderr, "tv_imgfix: cannot write %s\n", (dir / f.name).c_str());
      return 1;
    }
  }
  return 0;
}
